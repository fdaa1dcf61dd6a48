// The detection settings page (dialog 107).
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "SDK/motion/motion_pages.h"

namespace zoraz::motion {
namespace {

// A horizontal slider over [low, high] with one tick per step, tagged with its control id in the
// "controlId" property.
QSlider* Slider(QWidget* parent, const char* name, int id, int low, int high)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setProperty("controlId", id);
    slider->setRange(low, high);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

// Read-only edits only show a slider's value. Editable ones accept integers through a
// QIntValidator that is parented to the edit.
QLineEdit* Edit(QWidget* parent, const char* name, int id, bool readOnly = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setProperty("controlId", id);
    edit->setReadOnly(readOnly);
    if (!readOnly)
        edit->setValidator(new QIntValidator(edit));
    return edit;
}

// `after` may be null, giving a row without a trailing label.
QHBoxLayout* Row(QWidget* page, const char* before, QWidget* control, const char* after)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromLatin1(before), page));
    row->addWidget(control);
    if (after)
        row->addWidget(new QLabel(QString::fromLatin1(after), page));
    return row;
}

}  // namespace

DetectionPage::DetectionPage() : PropertyPage({107, u"Motion Detection 1", u"Motion Detection Settings 1/2", 170}) {}

void DetectionPage::OnInitDialog(QWidget* page)
{
    auto* form = new QFormLayout(page);
    // The threshold runs from 0 to 50. The blobs slider runs from 2 to 30 and counts thousands of
    // blob points.
    threshold_ = Slider(page, "Threshold", 1000, 0, 50);
    thresholdShown_ = Edit(page, "ThresholdValue", 1005, true);
    blobs_ = Slider(page, "Blobs", 1001, 2, 30);
    blobsShown_ = Edit(page, "BlobsValue", 1004, true);
    skip_ = Edit(page, "CheckEvery", 1002);
    trigger_ = Edit(page, "TriggerAfter", 1006);
    wait_ = Edit(page, "Ignore", 1003);

    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(threshold_);
    thresholdRow->addWidget(thresholdShown_);
    form->addRow(QStringLiteral("Difference Threshold:"), thresholdRow);
    auto* blobsRow = new QHBoxLayout;
    blobsRow->addWidget(blobs_);
    blobsRow->addWidget(blobsShown_);
    form->addRow(QStringLiteral("Blobs:"), blobsRow);
    form->addRow(Row(page, "Check Every", skip_, "Frames"));
    form->addRow(Row(page, "Trigger After", trigger_, "Frames"));
    form->addRow(Row(page, "Ignore", wait_, "Frames After Triggered"));

    QObject::connect(threshold_, &QSlider::valueChanged, page, [this](int value) {
        thresholdShown_->setText(QString::number(value));
        SetDirty();
    });
    QObject::connect(blobs_, &QSlider::valueChanged, page, [this](int value) {
        // A slider position of 7 shows 7000, and OnApply stores that same product.
        blobsShown_->setText(QString::number(value * 1000));
        SetDirty();
    });

    // Without a module, every control starts from these zeros.
    LONG threshold = 0, blobs = 0, skip = 0, trigger = 0, wait = 0;
    if (IMotionDetect* module = Module()) {
        module->GetThreshold(&threshold);
        module->GetBlobs(&blobs);
        module->GetSkip(&skip);
        module->GetTriggerFrames(&trigger);
        module->GetWait(&wait);
    }
    // setValue clamps to the slider's range, so the text is taken back from value(): a stored
    // threshold of 80 shows as 50.
    threshold_->setValue(threshold);
    thresholdShown_->setText(QString::number(threshold_->value()));
    // Integer division: a stored 5999 gives position 5, which is shown and later saved as 5000. A
    // stored 1000 clamps to position 2, which gives 2000.
    blobs_->setValue(blobs / 1000);
    blobsShown_->setText(QString::number(blobs_->value() * 1000));
    skip_->setText(QString::number(skip));
    trigger_->setText(QString::number(trigger));
    wait_->setText(QString::number(wait));
    // The frame applies only pages that say they changed, so this one says so on every edit.
    for (QLineEdit* edit : {skip_, trigger_, wait_})
        QObject::connect(edit, &QLineEdit::textEdited, page, [this] { SetDirty(); });
}

HRESULT DetectionPage::OnApply(IMotionDetect* module)
{
    bool skipOk = false, waitOk = false, triggerOk = false;
    // toInt fails on empty or out-of-range text. Any failure rejects the whole apply before a
    // single setter runs.
    const LONG skip = skip_->text().toInt(&skipOk);
    const LONG wait = wait_->text().toInt(&waitOk);
    const LONG trigger = trigger_->text().toInt(&triggerOk);
    if (!skipOk || !waitOk || !triggerOk)
        return E_INVALIDARG;
    HRESULT hr;
    // The setters run in the order blobs, threshold, skip, wait, trigger. The || chain stops at
    // the first failure, and `hr` keeps that failure's code for the return.
    if (FAILED(hr = module->SetBlobs(blobs_->value() * 1000)) || FAILED(hr = module->SetThreshold(threshold_->value())) ||
        FAILED(hr = module->SetSkip(skip)) || FAILED(hr = module->SetWait(wait)) ||
        FAILED(hr = module->SetTriggerFrames(trigger)))
        return hr;
    return S_OK;
}

}  // namespace zoraz::motion
