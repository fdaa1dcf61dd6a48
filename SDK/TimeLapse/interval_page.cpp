// Page 1: "Capture Every" hours, minutes and seconds, and "Add Timestamp".
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <limits>

#include "SDK/TimeLapse/page_controls.h"
#include "SDK/TimeLapse/timelapse_pages.h"

namespace zoraz::timelapse {
namespace {

// Page that edits the capture interval as three digit-only fields, plus the timestamp flag.
// OnInitDialog splits the module's interval in seconds into hours, minutes and seconds, then
// connects the change signals, so loading the fields does not mark the page dirty. OnApply adds
// the fields back into seconds and sets the interval before the timestamp flag, stopping at the
// first failure.
enum ControlId : int { kHours = 1005, kMinutes = 1006, kSeconds = 1007, kAddTimestamp = 1008 };

QLineEdit* NumberEdit(QWidget* parent, const char* name, int id)
{
    auto* edit = Tag(new QLineEdit(parent), name, id);
    // At most nine digits, so each field is below 10^9 and toLongLong cannot overflow; an empty
    // field reads as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    return edit;
}

qint64 Number(const QLineEdit* edit)
{
    // Empty text gives 0.
    return edit->text().toLongLong();
}

}  // namespace

IntervalPage::IntervalPage()
    : PropertyPage({107, u"Time Lapse 1", u"Time Lapse Capture Settings (1/2)", 140})
{
}

void IntervalPage::OnInitDialog(QWidget* page)
{
    auto* layout = new QGridLayout(page);
    auto* every = new QGroupBox(QStringLiteral("Capture Every"), page);
    auto* grid = new QGridLayout(every);
    hours_ = NumberEdit(every, "Hours", kHours);
    minutes_ = NumberEdit(every, "Minutes", kMinutes);
    seconds_ = NumberEdit(every, "Seconds", kSeconds);
    int column = 0;
    // Each edit is followed by its caption, filling columns 0 to 5 of one row.
    for (auto [edit, caption] : {std::pair{hours_, "Hours"}, {minutes_, "Minutes"}, {seconds_, "Seconds"}}) {
        grid->addWidget(edit, 0, column++);
        grid->addWidget(new QLabel(QLatin1String(caption), every), 0, column++);
    }
    timeStamp_ = Tag(new QCheckBox(QStringLiteral("Add Timestamp"), page), "AddTimestamp", kAddTimestamp);
    layout->addWidget(every, 0, 0);
    layout->addWidget(timeStamp_, 1, 0);
    layout->setRowStretch(2, 1);

    if (IZorazTimeLapse* module = Module()) {
        LONG interval = 0;
        // The result is not checked; the fields show whatever interval holds afterwards, which is
        // 0 if it was left untouched.
        module->GetInterval(&interval);
        // For example, 3725 seconds shows as 1 hour (3725/3600), 2 minutes (125/60) and 5 seconds
        // (3725%60).
        hours_->setText(QString::number(interval / 3600));
        minutes_->setText(QString::number(interval % 3600 / 60));
        seconds_->setText(QString::number(interval % 60));
        // Compared with S_OK rather than tested with SUCCEEDED, so another success code reads as
        // unchecked.
        timeStamp_->setChecked(module->IsTimeStamp() == S_OK);
    }
    for (QLineEdit* edit : {hours_, minutes_, seconds_})
        QObject::connect(edit, &QLineEdit::textChanged, page, [this] { SetDirty(); });
    QObject::connect(timeStamp_, &QCheckBox::clicked, page, [this] { SetDirty(); });
}

HRESULT IntervalPage::OnApply(IZorazTimeLapse* module)
{
    // Even 999999999 hours fits in qint64 (about 3.6e12 seconds). A field may exceed its unit, so
    // 90 minutes counts as 5400 seconds.
    qint64 seconds = Number(hours_) * 3600 + Number(minutes_) * 60 + Number(seconds_);
    // The module refuses what no timer can wait for; refuse here what does not even fit.
    if (seconds > std::numeric_limits<LONG>::max())
        return E_INVALIDARG;
    // For example, 600000 hours is 2160000000 seconds, above the LONG limit, and is refused just
    // above. If the module refuses the interval, the timestamp flag is left as it was.
    HRESULT hr = module->SetInterval(static_cast<LONG>(seconds));
    if (FAILED(hr))
        return hr;
    return module->SetTimeStamp(timeStamp_->isChecked() ? TRUE : FALSE);
}

}  // namespace zoraz::timelapse
