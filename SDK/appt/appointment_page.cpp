// "Appointments 1": the appointment list editor.
#include "SDK/appt/appointment_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "SDK/appt/appointment_records.h"
#include "SDK/appt/appointments_module.h"
#include "SDK/reminders/text.h"
#include "SDK/reminders/ui/timer_text.h"
#include "framework/ui/message_box.h"

namespace zoraz::appt {
namespace {

ULONG ItemTimer(const QComboBox* combo, int row)
{
    return combo->itemData(row).toUInt();
}

}  // namespace

AppointmentPage::AppointmentPage() : PropertyPage({107, u"Appointments 1", u"Appointments Settings", 150}) {}

HRESULT AppointmentPage::SetObjects(ULONG count, IUnknown** objects)
{
    timers_.Reset();
    HRESULT hr = PropertyPage::SetObjects(count, objects);
    if (FAILED(hr) || count == 0)
        return hr;
    return timers_.Find(count, objects);
}

void AppointmentPage::OnInitDialog(QWidget* page)
{
    CopyAppointments();
    timers_.Watch({[this](ULONG id) { OnTimerAdded(id); },
                   [this](ULONG id) { OnTimerRemoved(id); },
                   [this](ULONG id) { OnTimerChanged(id); }});
    BuildControls(page);
    FillTimes();
    edited_ = false;
    ShowAppointment(appointments_.empty() ? -1 : 0);
}

void AppointmentPage::OnDestroy()
{
    timers_.StopWatching();
    appointments_.clear();
    current_ = -1;
    edited_ = false;
}

void AppointmentPage::CopyAppointments()
{
    appointments_.clear();
    IAppointmentReminder* module = Module();
    ULONG count = 0;
    ComPtr<IEnumZorazReminders> e;
    if (module == nullptr || FAILED(module->GetAppointmentCount(&count)) || FAILED(module->EnumAppointments(e.Put())))
        return;
    appointments_.reserve(count);
    AppointmentRecord record{};
    ULONG fetched = 0;
    while (e->Next(1, &record, &fetched) == S_OK) {
        AppointmentEntry entry;
        entry.timeTimer = record.timeTimer;
        entry.id = record.id;
        entry.advance = record.advance;
        entry.description = reminders::FromCString(record.description);
        appointments_.push_back(std::move(entry));
        AppointmentRecordTraits::FreeRecord(&record);
    }
}

void AppointmentPage::BuildControls(QWidget* page)
{
    auto* layout = new QGridLayout(page);
    auto* nav = new QHBoxLayout;
    previous_ = new QPushButton(QStringLiteral("Previous"), page);
    previous_->setObjectName(QStringLiteral("previous"));
    appointmentId_ = new QLineEdit(page);
    appointmentId_->setObjectName(QStringLiteral("appointmentId"));
    appointmentId_->setReadOnly(true);
    appointmentId_->setMaximumWidth(80);
    next_ = new QPushButton(QStringLiteral("Next"), page);
    next_->setObjectName(QStringLiteral("next"));
    new_ = new QPushButton(QStringLiteral("New"), page);
    new_->setObjectName(QStringLiteral("new"));
    delete_ = new QPushButton(QStringLiteral("Delete"), page);
    delete_->setObjectName(QStringLiteral("delete"));
    nav->addWidget(previous_);
    nav->addWidget(new QLabel(QStringLiteral("Appointment ID:"), page));
    nav->addWidget(appointmentId_);
    nav->addWidget(next_);
    nav->addStretch();
    nav->addWidget(new_);
    nav->addWidget(delete_);
    layout->addLayout(nav, 0, 0, 1, 2);

    layout->addWidget(new QLabel(QStringLiteral("Appointment Time:"), page), 1, 0);
    time_ = new QComboBox(page);
    time_->setObjectName(QStringLiteral("time"));
    layout->addWidget(time_, 1, 1);

    auto* remindRow = new QHBoxLayout;
    remindMe_ = new QCheckBox(QStringLiteral("Remind me"), page);
    remindMe_->setObjectName(QStringLiteral("remindMe"));
    advance_ = new QComboBox(page);
    advance_->setObjectName(QStringLiteral("advance"));
    for (const AdvanceChoice& choice : kAdvanceChoices)
        advance_->addItem(QString::fromLatin1(choice.label), static_cast<uint>(choice.seconds));
    remindRow->addWidget(remindMe_);
    remindRow->addWidget(advance_);
    remindRow->addWidget(new QLabel(QStringLiteral("in advance"), page));
    remindRow->addStretch();
    layout->addLayout(remindRow, 2, 0, 1, 2);

    layout->addWidget(new QLabel(QStringLiteral("Description:"), page), 3, 0, Qt::AlignTop);
    description_ = new QPlainTextEdit(page);
    description_->setObjectName(QStringLiteral("description"));
    layout->addWidget(description_, 3, 1);

    // Every command makes the page dirty; the edits also mark the current appointment.
    QObject::connect(previous_, &QPushButton::clicked, page, [this] { OnPrevious(); });
    QObject::connect(next_, &QPushButton::clicked, page, [this] { OnNext(); });
    QObject::connect(new_, &QPushButton::clicked, page, [this] { OnNew(); });
    QObject::connect(delete_, &QPushButton::clicked, page, [this] { OnDelete(); });
    QObject::connect(remindMe_, &QCheckBox::clicked, page, [this] { OnRemindMe(); });
    QObject::connect(time_, &QComboBox::currentIndexChanged, page, [this] { Edited(); });
    QObject::connect(advance_, &QComboBox::currentIndexChanged, page, [this] { Edited(); });
    QObject::connect(description_, &QPlainTextEdit::textChanged, page, [this] { Edited(); });
}

void AppointmentPage::FillTimes()
{
    filling_ = true;
    timers_.ForEach([this](const TimerRecord& timer) { InsertTime(timer); });
    filling_ = false;
}

// Inserts the timer's entry in text order, keeping the selection where it was.
void AppointmentPage::InsertTime(const TimerRecord& timer)
{
    QString text = reminders::TimerEntryText("[%d] - ", timer);
    int row = 0;
    while (row < time_->count() && QString::localeAwareCompare(time_->itemText(row), text) <= 0)
        ++row;
    time_->insertItem(row, text, static_cast<uint>(timer.id));
}

int AppointmentPage::TimeRow(ULONG timerId) const
{
    for (int row = 0; row < time_->count(); ++row)
        if (ItemTimer(time_, row) == timerId)
            return row;
    return -1;
}

void AppointmentPage::Edited()
{
    if (filling_)
        return;
    SetDirty();
    if (current_ >= 0)
        edited_ = true;
}

void AppointmentPage::ShowAppointment(int index)
{
    filling_ = true;
    current_ = index;
    bool any = index >= 0;
    previous_->setEnabled(any && index > 0);
    next_->setEnabled(any && index + 1 < static_cast<int>(appointments_.size()));
    delete_->setEnabled(any);
    appointmentId_->setEnabled(any);
    time_->setEnabled(any);
    description_->setEnabled(any);
    remindMe_->setEnabled(any);
    if (any) {
        const AppointmentEntry& a = appointments_[index];
        appointmentId_->setText(QString::number(a.id));
        int row = TimeRow(a.timeTimer);
        time_->setCurrentIndex(row >= 0 ? row : (time_->count() > 0 ? 0 : -1));
        int choice = advance_->findData(static_cast<uint>(a.advance));
        advance_->setCurrentIndex(a.advance != 0 && choice >= 0 ? choice : 0);
        advance_->setEnabled(a.advance != 0);
        remindMe_->setChecked(a.advance != 0);
        description_->setPlainText(QString::fromStdString(a.description.value_or("")));
    } else {
        appointmentId_->clear();
        advance_->setEnabled(false);
        remindMe_->setChecked(false);
        description_->clear();
    }
    filling_ = false;
}

HRESULT AppointmentPage::StoreCurrent()
{
    if (current_ < 0 || !edited_ || Module() == nullptr)
        return S_OK;
    AppointmentEntry& a = appointments_[current_];
    std::string text = description_->toPlainText().toStdString();
    a.description = text.empty() ? std::nullopt : std::optional<std::string>(text);
    a.advance = remindMe_->isChecked() && advance_->currentIndex() >= 0
                    ? advance_->currentData().toUInt()
                    : 0;
    int row = time_->currentIndex() >= 0 ? time_->currentIndex() : 0;
    a.timeTimer = row < time_->count() ? ItemTimer(time_, row) : 0;

    AppointmentRecord record{};
    record.timeTimer = a.timeTimer;
    record.id = a.id;
    record.advance = a.advance;
    record.description = a.description ? const_cast<char*>(a.description->c_str()) : nullptr;
    HRESULT hr = Module()->ChangeAppointment(&record);
    if (SUCCEEDED(hr))
        edited_ = false;
    return hr;
}

HRESULT AppointmentPage::OnApply(IAppointmentReminder*)
{
    return StoreCurrent();
}

void AppointmentPage::OnPrevious()
{
    SetDirty();
    StoreCurrent();
    if (current_ > 0)
        ShowAppointment(current_ - 1);
}

void AppointmentPage::OnNext()
{
    SetDirty();
    StoreCurrent();
    if (current_ + 1 < static_cast<int>(appointments_.size()))
        ShowAppointment(current_ + 1);
}

void AppointmentPage::OnNew()
{
    SetDirty();
    StoreCurrent();
    try {
        appointments_.push_back(AppointmentEntry{});
    } catch (const std::bad_alloc&) {
        MessageBox(Window(), "Out of Memory", "", MB_OK | MB_ICONERROR);
        return;
    }
    AppointmentRecord record{};
    if (Module() == nullptr || FAILED(Module()->AddAppointment(&record))) {
        appointments_.pop_back();
        return;
    }
    appointments_.back().id = record.id;
    edited_ = false;
    ShowAppointment(static_cast<int>(appointments_.size()) - 1);
}

void AppointmentPage::OnDelete()
{
    SetDirty();
    if (current_ < 0 || Module() == nullptr)
        return;
    Module()->RemoveAppointment(appointments_[current_].id);
    appointments_.erase(appointments_.begin() + current_);
    edited_ = false;
    ShowAppointment(appointments_.empty() ? -1 : static_cast<int>(appointments_.size()) - 1);
}

void AppointmentPage::OnRemindMe()
{
    advance_->setEnabled(remindMe_->isChecked());
    Edited();
}

void AppointmentPage::OnTimerAdded(ULONG id)
{
    TimerRecord timer{};
    if (!time_ || FAILED(timers_.Read(id, &timer)))
        return;
    ULONG selected = time_->currentIndex() >= 0 ? ItemTimer(time_, time_->currentIndex()) : 0;
    filling_ = true;
    InsertTime(timer);
    if (selected != 0)
        time_->setCurrentIndex(TimeRow(selected));
    filling_ = false;
}

void AppointmentPage::OnTimerRemoved(ULONG id)
{
    if (!time_)
        return;
    filling_ = true;
    for (int row = time_->count() - 1; row >= 0; --row)
        if (ItemTimer(time_, row) == id)
            time_->removeItem(row);
    filling_ = false;
}

void AppointmentPage::OnTimerChanged(ULONG id)
{
    TimerRecord timer{};
    if (!time_ || FAILED(timers_.Read(id, &timer)) || TimeRow(id) < 0)
        return;
    ULONG selected = time_->currentIndex() >= 0 ? ItemTimer(time_, time_->currentIndex()) : 0;
    filling_ = true;
    for (int row = time_->count() - 1; row >= 0; --row)
        if (ItemTimer(time_, row) == id)
            time_->removeItem(row);
    InsertTime(timer);
    // The re-read entry keeps its selection: the appointment still names the timer.
    if (selected != 0)
        time_->setCurrentIndex(TimeRow(selected));
    filling_ = false;
}

}  // namespace zoraz::appt
