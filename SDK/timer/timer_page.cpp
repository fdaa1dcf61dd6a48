// The timer settings page.
#include "SDK/timer/timer_page.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <algorithm>
#include <new>

#include "framework/ui/message_box.h"
#include "platform/clock/local_time.h"

namespace zoraz::timer {
namespace {

// Control ids of the page, kept as each widget's "controlId" property.
enum ControlId : int {
    kTimerNew = 1003,
    kTimerDelete = 1005,
    kTimerId = 1006,
    kTimerPrevious = 1007,
    kTimerNext = 1008,
    kStartDate = 1009,
    kStartTime = 1010,
    kRecurring = 1011,
    kEvery = 1012,
    kStopAfter = 1013,
    kTimes = 1014,
    kEnableTimers = 1015,
};

// The largest unsigned 32-bit value. The edits accept up to ten digits, which is more than a ULONG
// holds, so ReadNumber clamps to this.
constexpr ULONGLONG kMaxNumber = 0xFFFFFFFFull;

// Names the widget and stores its control id as the "controlId" property. It returns the same
// pointer so the widget can be created, tagged and assigned in one expression.
template <class W>
W* Tag(W* widget, const char* name, int id)
{
    widget->setObjectName(QLatin1String(name));
    widget->setProperty("controlId", id);
    return widget;
}

// A number edit: digits only, read as an unsigned 32-bit value.
QLineEdit* NumberEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // The validator is parented to the edit, so Qt deletes it with the edit. It accepts zero to
    // ten digits, so an empty text passes too.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edit));
    return edit;
}

// Reads the edit as a ULONG, clamped at kMaxNumber: "5000000000" gives 4294967295. Empty text
// makes toULongLong fail, which gives 0.
ULONG ReadNumber(const QLineEdit* edit)
{
    bool ok = false;
    qulonglong value = edit->text().toULongLong(&ok);
    return ok ? static_cast<ULONG>(std::min<qulonglong>(value, kMaxNumber)) : 0;
}

// Sets the flag for the guard's lifetime, then restores the previous value rather than false. A
// nested fill therefore leaves the flag set until the outermost guard ends.
struct FillGuard {
    explicit FillGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FillGuard() { flag_ = old_; }
    bool& flag_;
    bool old_;
};

}  // namespace

TimerPage::TimerPage() : PropertyPage({107, u"Timer", u"Timer Settings", 110}) {}

HRESULT TimerPage::SetObjects(ULONG count, IUnknown** objects)
{
    HRESULT hr = PropertyPage::SetObjects(count, objects);
    // Cleared before the search, so a call that finds no kernel keeps none from an earlier call.
    kernel_.Reset();
    // On failure, or with no objects (the page being detached), the base's result stands and no
    // kernel is kept.
    if (FAILED(hr) || count == 0)
        return hr;
    // The first object answering IZorazKernel supplies it, and the rest are not asked.
    for (ULONG i = 0; i < count; ++i) {
        if (objects[i] != nullptr && SUCCEEDED(objects[i]->QueryInterface(IID_IZorazKernel, kernel_.PutVoid())))
            return S_OK;
    }
    PropertyPage::SetObjects(0, objects);  // both or neither
    return E_NOINTERFACE;
}

void TimerPage::OnInitDialog(QWidget* page)
{
    // The controls must exist before ShowTimer fills them, and ShowTimer reads the list that
    // LoadTimers builds. An empty list shows the disabled state (-1).
    BuildControls(page);
    LoadTimers();
    ShowTimer(timers_.empty() ? -1 : 0);
    // Only S_OK counts as enabled; any other result, including a failure, leaves the box
    // unchecked.
    if (Module() != nullptr)
        enable_->setChecked(Module()->IsEnabled() == S_OK);
}

void TimerPage::BuildControls(QWidget* page)
{
    auto* grid = new QGridLayout(page);

    auto* idRow = new QHBoxLayout();
    previous_ = Tag(new QPushButton(QStringLiteral("Previous"), page), "Previous", kTimerPrevious);
    id_ = Tag(new QLineEdit(page), "TimerId", kTimerId);
    id_->setReadOnly(true);
    id_->setAlignment(Qt::AlignCenter);
    next_ = Tag(new QPushButton(QStringLiteral("Next"), page), "Next", kTimerNext);
    idRow->addWidget(previous_);
    idRow->addWidget(new QLabel(QStringLiteral("Timer ID:"), page));
    idRow->addWidget(id_);
    idRow->addWidget(next_);
    grid->addLayout(idRow, 0, 0, 1, 4);

    date_ = Tag(new QDateEdit(page), "StartDate", kStartDate);
    date_->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    date_->setCalendarPopup(true);
    time_ = Tag(new QTimeEdit(page), "StartTime", kStartTime);
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(new QLabel(QStringLiteral("Starting At:"), page), 1, 0);
    grid->addWidget(date_, 1, 1);
    grid->addWidget(time_, 1, 2);

    recurring_ = Tag(new QCheckBox(QStringLiteral("Recurring"), page), "Recurring", kRecurring);
    every_ = Tag(NumberEdit(page), "Every", kEvery);
    grid->addWidget(recurring_, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Every"), page), 2, 1);
    grid->addWidget(every_, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Seconds"), page), 2, 3);

    stopAfter_ = Tag(new QCheckBox(QStringLiteral("Stop After"), page), "StopAfter", kStopAfter);
    times_ = Tag(NumberEdit(page), "Times", kTimes);
    grid->addWidget(stopAfter_, 3, 1);
    grid->addWidget(times_, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Times"), page), 3, 3);

    auto* buttons = new QHBoxLayout();
    new_ = Tag(new QPushButton(QStringLiteral("New"), page), "New", kTimerNew);
    delete_ = Tag(new QPushButton(QStringLiteral("Delete"), page), "Delete", kTimerDelete);
    buttons->addWidget(new_);
    buttons->addWidget(delete_);
    grid->addLayout(buttons, 4, 0, 1, 4);

    enable_ = Tag(new QCheckBox(QStringLiteral("Enable Timers"), page), "EnableTimers", kEnableTimers);
    grid->addWidget(enable_, 5, 0, 1, 4);

    // Every command makes the page dirty; edits of the shown timer make its record dirty too.
    auto command = [this] {
        if (!filling_)
            SetDirty();
    };
    // Qt emits clicked only for user clicks, not for setChecked, so these handlers run only on
    // real edits. The dirty step runs before each handler.
    QObject::connect(previous_, &QPushButton::clicked, page, [this, command] { command(); OnPrevious(); });
    QObject::connect(next_, &QPushButton::clicked, page, [this, command] { command(); OnNext(); });
    QObject::connect(new_, &QPushButton::clicked, page, [this, command] { command(); OnNew(); });
    QObject::connect(delete_, &QPushButton::clicked, page, [this, command] { command(); OnDelete(); });
    QObject::connect(recurring_, &QCheckBox::clicked, page, [this, command] { command(); OnRecurring(); });
    QObject::connect(stopAfter_, &QCheckBox::clicked, page, [this, command] { command(); OnStopAfter(); });
    // Enable Timers only marks the page dirty; OnApply is where its state is read.
    QObject::connect(enable_, &QCheckBox::clicked, page, command);
    // textChanged, dateChanged and timeChanged also fire when ShowTimer sets values. RecordEdited
    // ignores those through filling_.
    QObject::connect(every_, &QLineEdit::textChanged, page, [this] { RecordEdited(); });
    QObject::connect(times_, &QLineEdit::textChanged, page, [this] { RecordEdited(); });
    QObject::connect(date_, &QDateEdit::dateChanged, page, [this] { RecordEdited(); });
    QObject::connect(time_, &QTimeEdit::timeChanged, page, [this] { RecordEdited(); });
}

void TimerPage::LoadTimers()
{
    timers_.clear();
    IZorazTimer* module = Module();
    if (module == nullptr)
        return;
    ULONG count = 0;
    // The count only sizes the reservation. A failed call leaves it 0, and enumeration still runs.
    module->GetTimerCount(&count);
    ComPtr<IEnumZorazTimers> e;
    if (FAILED(module->EnumTimers(e.Put())) || !e)
        return;
    timers_.reserve(count);
    TimerRecord record{};
    ULONG fetched = 0;
    // Fetches one record at a time until Next returns anything but S_OK, whether at the end or on
    // a failure. Each record is copied into the page's list.
    while (e->Next(1, &record, &fetched) == S_OK)
        timers_.push_back(record);
}

void TimerPage::ShowTimer(long index)
{
    // While the guard lives, the change signals from the setters below mark neither the record nor
    // the page dirty.
    FillGuard guard(filling_);
    current_ = index;
    // The controls are about to match the record, so no edit is pending for it.
    recordDirty_ = false;
    // Any index outside the list, -1 included, shows the empty state and sets current_ to -1.
    const bool has = index >= 0 && static_cast<size_t>(index) < timers_.size();
    for (QWidget* w : {static_cast<QWidget*>(delete_), static_cast<QWidget*>(date_), static_cast<QWidget*>(time_),
                       static_cast<QWidget*>(recurring_)})
        w->setEnabled(has);
    // With three timers, index 0 disables Previous and index 2 disables Next, since 3 < 3 fails.
    previous_->setEnabled(has && index > 0);
    next_->setEnabled(has && static_cast<size_t>(index) + 1 < timers_.size());
    if (!has) {
        current_ = -1;
        id_->clear();
        every_->setEnabled(false);
        stopAfter_->setEnabled(false);
        times_->setEnabled(false);
        return;
    }
    const TimerRecord& r = timers_[static_cast<size_t>(index)];
    id_->setText(QString::number(r.id));
    const SYSTEMTIME& t = r.nextExpiry;
    date_->setDate(QDate(t.wYear, t.wMonth, t.wDay));
    time_->setTime(QTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds));
    // A period of 0 marks a one-shot timer. Otherwise the period in ticks is shown in whole
    // seconds, and integer division drops any remainder.
    if (r.period != 0) {
        every_->setEnabled(true);
        stopAfter_->setEnabled(true);
        recurring_->setChecked(true);
        every_->setText(QString::number(r.period / kTimerTicksPerSecond));
        // stopAfter 0 means no limit. It shows as an unchecked box with an empty, disabled count.
        const bool limited = r.stopAfter != 0;
        times_->setEnabled(limited);
        stopAfter_->setChecked(limited);
        times_->setText(limited ? QString::number(r.stopAfter) : QString());
    } else {
        every_->setEnabled(false);
        stopAfter_->setEnabled(false);
        times_->setEnabled(false);
        recurring_->setChecked(false);
        stopAfter_->setChecked(false);
        every_->clear();
        times_->clear();
    }
}

SYSTEMTIME TimerPage::PickedTime() const
{
    const QDate day = date_->date();
    const QTime time = time_->time();
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(day.year());
    t.wMonth = static_cast<WORD>(day.month());
    t.wDay = static_cast<WORD>(day.day());
    // Qt numbers weekdays 1 (Monday) to 7 (Sunday). Modulo 7 turns Sunday into 0 and keeps Monday
    // to Saturday as 1 to 6, the SYSTEMTIME numbering.
    t.wDayOfWeek = static_cast<WORD>(day.dayOfWeek() % 7);
    t.wHour = static_cast<WORD>(time.hour());
    t.wMinute = static_cast<WORD>(time.minute());
    t.wSecond = static_cast<WORD>(time.second());
    t.wMilliseconds = static_cast<WORD>(time.msec());
    return t;
}

HRESULT TimerPage::StoreCurrent()
{
    // Nothing is sent unless the shown record was edited. With no module, the edit stays pending.
    if (!recordDirty_ || current_ < 0 || Module() == nullptr)
        return S_OK;
    // Starts from the page's copy, so the id and every field the page does not show go back
    // unchanged.
    TimerRecord r = timers_[static_cast<size_t>(current_)];
    if (recurring_->isChecked()) {
        // The seconds are widened to 64 bits before scaling to ticks, so even the clamped maximum
        // multiplies without 32-bit overflow.
        r.period = static_cast<ULONGLONG>(ReadNumber(every_)) * kTimerTicksPerSecond;
        r.stopAfter = stopAfter_->isChecked() ? ReadNumber(times_) : 0;
    } else {
        r.period = 0;
        r.stopAfter = 0;
    }
    r.nextExpiry = PickedTime();
    HRESULT hr = Module()->ChangeTimer(&r);
    // On failure the page copy keeps the old values and recordDirty_ stays set, so the next store
    // tries the edit again.
    if (FAILED(hr))
        return hr;
    timers_[static_cast<size_t>(current_)] = r;
    recordDirty_ = false;
    return S_OK;
}

void TimerPage::OnPrevious()
{
    // The edit must be sent before ShowTimer, which clears recordDirty_ and overwrites the
    // controls. Navigation goes ahead whatever StoreCurrent returns.
    StoreCurrent();
    if (current_ > 0)
        ShowTimer(current_ - 1);
}

void TimerPage::OnNext()
{
    StoreCurrent();
    if (current_ >= 0 && static_cast<size_t>(current_) + 1 < timers_.size())
        ShowTimer(current_ + 1);
}

void TimerPage::OnNew()
{
    StoreCurrent();
    if (Module() == nullptr)
        return;
    // A zeroed record has period and stopAfter 0, making a one-shot timer that starts now.
    TimerRecord r{};
    r.nextExpiry = zoraz::clock::NowSystemTime();
    try {
        // Room is reserved before AddTimer. That way push_back cannot fail after the module has
        // accepted the timer, and the page's list stays in step with the module's.
        timers_.reserve(timers_.size() + 1);
    } catch (const std::bad_alloc&) {
        zoraz::MessageBox(Window(), "Out of Memory", "Timer", zoraz::MB_OK | zoraz::MB_ICONERROR);
        return;
    }
    if (FAILED(Module()->AddTimer(&r)))
        return;
    // Pushed after the call, so the copy holds whatever AddTimer wrote back into r.
    timers_.push_back(r);
    ShowTimer(static_cast<long>(timers_.size()) - 1);
}

void TimerPage::OnDelete()
{
    // Pending edits of the timer being deleted are not stored first.
    if (current_ < 0 || Module() == nullptr)
        return;
    Module()->ReleaseTimer(timers_[static_cast<size_t>(current_)].id);
    timers_.erase(timers_.begin() + current_);
    // Shows the last remaining timer. Deleting the only timer gives ShowTimer(-1), the empty
    // state.
    ShowTimer(static_cast<long>(timers_.size()) - 1);
}

void TimerPage::OnRecurring()
{
    RecordEdited();
    const bool on = recurring_->isChecked();
    every_->setEnabled(on);
    stopAfter_->setEnabled(on);
    // The count is editable only when both Recurring and Stop After are checked.
    times_->setEnabled(on && stopAfter_->isChecked());
}

void TimerPage::OnStopAfter()
{
    RecordEdited();
    times_->setEnabled(stopAfter_->isChecked());
}

void TimerPage::RecordEdited()
{
    // Signals raised while filling, or with no timer shown, change nothing.
    if (filling_ || current_ < 0)
        return;
    recordDirty_ = true;
    SetDirty();  // a changed date or time counts as much as any other edit
}

HRESULT TimerPage::OnApply(IZorazTimer* module)
{
    // A failed store returns before SetEnabled, so the Enable Timers state is not applied either.
    HRESULT hr = StoreCurrent();
    if (FAILED(hr))
        return hr;
    return module->SetEnabled(enable_->isChecked() ? TRUE : FALSE);
}

void TimerPage::OnDestroy()
{
    // Drops the page's copy, so a later dialog starts again from LoadTimers.
    timers_.clear();
    current_ = -1;
    recordDirty_ = false;
}

}  // namespace zoraz::timer
