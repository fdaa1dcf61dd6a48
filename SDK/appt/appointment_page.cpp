// "Appointments 1": the appointment list editor.
#include "SDK/appt/appointment_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include "SDK/appt/appointments_module.h"
#include "SDK/reminders/ui/timer_text.h"

namespace zoraz::appt {
namespace {

// Each time_ item carries its timer id as item data; a row without data reads as 0.
ULONG ItemTimer(const QComboBox* combo, int row)
{
    return combo->itemData(row).toUInt();
}

}  // namespace

AppointmentPage::AppointmentPage()
    : ReminderListPage({107, u"Appointments 1", u"Appointments Settings", 150})
{
}

void AppointmentPage::BuildEditors(QWidget* page, QGridLayout* layout)
{
    layout->addWidget(new QLabel(QStringLiteral("Appointment Time:"), page), 1, 0);
    time_ = new QComboBox(page);
    time_->setObjectName(QStringLiteral("time"));
    layout->addWidget(time_, 1, 1);

    auto* remindRow = new QHBoxLayout;
    remindMe_ = new QCheckBox(QStringLiteral("Remind me"), page);
    remindMe_->setObjectName(QStringLiteral("remindMe"));
    advance_ = new QComboBox(page);
    advance_->setObjectName(QStringLiteral("advance"));
    // Each lead-time choice keeps its seconds as item data, which ShowEntry looks up with findData
    // and StoreEntry reads back.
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

    // Every editor change reports an edit; the check box also enables or disables the lead-time
    // list first.
    QObject::connect(remindMe_, &QCheckBox::clicked, page, [this] { OnRemindMe(); });
    QObject::connect(time_, &QComboBox::currentIndexChanged, page, [this] { Edited(); });
    QObject::connect(advance_, &QComboBox::currentIndexChanged, page, [this] { Edited(); });
    QObject::connect(description_, &QPlainTextEdit::textChanged, page, [this] { Edited(); });
}

void AppointmentPage::FillTimers()
{
    // filling_ stays true while the list is filled, across the currentIndexChanged signals that
    // each insert raises.
    filling_ = true;
    timers_.ForEach([this](const TimerRecord& timer) { InsertTime(timer); });
    filling_ = false;
}

// Inserts the timer's entry in text order, keeping the selection where it was.
void AppointmentPage::InsertTime(const TimerRecord& timer)
{
    QString text = reminders::TimerEntryText("[%d] - ", timer);
    int row = 0;
    // A linear scan to the first item that sorts after the new text, so equal texts go after the
    // ones already there. For example, inserting "[2] - b" between "[1] - a" and "[3] - c" stops
    // at row 1.
    while (row < time_->count() && QString::localeAwareCompare(time_->itemText(row), text) <= 0)
        ++row;
    time_->insertItem(row, text, static_cast<uint>(timer.id));
}

int AppointmentPage::TimeRow(ULONG timerId) const
{
    // Returns -1 when no row holds the timer.
    for (int row = 0; row < time_->count(); ++row)
        if (ItemTimer(time_, row) == timerId)
            return row;
    return -1;
}

void AppointmentPage::ShowEntry(const AppointmentEntry* a)
{
    // With no appointment, every editor is disabled and cleared.
    bool any = a != nullptr;
    time_->setEnabled(any);
    description_->setEnabled(any);
    remindMe_->setEnabled(any);
    if (any) {
        int row = TimeRow(a->timeTimer);
        // A timer that is no longer listed falls back to the first row, or to no selection when
        // the list is empty.
        time_->setCurrentIndex(row >= 0 ? row : (time_->count() > 0 ? 0 : -1));
        int choice = advance_->findData(static_cast<uint>(a->advance));
        // A lead time of 0, or one not among the choices, shows the first choice. The list is
        // enabled only when a lead time is set.
        advance_->setCurrentIndex(a->advance != 0 && choice >= 0 ? choice : 0);
        advance_->setEnabled(a->advance != 0);
        remindMe_->setChecked(a->advance != 0);
        description_->setPlainText(QString::fromStdString(a->description.value_or("")));
    } else {
        advance_->setEnabled(false);
        remindMe_->setChecked(false);
        description_->clear();
    }
}

HRESULT AppointmentPage::StoreEntry(AppointmentEntry* a)
{
    std::string text = description_->toPlainText().toStdString();
    // An empty description is stored as none, which crosses the interface as a null pointer.
    a->description = text.empty() ? std::nullopt : std::optional<std::string>(text);
    a->advance = remindMe_->isChecked() && advance_->currentIndex() >= 0
                     ? advance_->currentData().toUInt()
                     : 0;
    // With no selection the first row is used; with an empty list the timer is 0.
    int row = time_->currentIndex() >= 0 ? time_->currentIndex() : 0;
    a->timeTimer = row < time_->count() ? ItemTimer(time_, row) : 0;

    AppointmentRecord record{};
    record.timeTimer = a->timeTimer;
    record.id = a->id;
    record.advance = a->advance;
    // The record borrows the entry's description text for the length of the call; no copy is made
    // here.
    record.description = a->description ? const_cast<char*>(a->description->c_str()) : nullptr;
    return Module()->ChangeAppointment(&record);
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
    // The selection is remembered by timer id because the insert may shift rows; with nothing
    // selected, none is restored.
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
    // Walks backwards, so removing a row does not shift the rows still to be checked.
    for (int row = time_->count() - 1; row >= 0; --row)
        if (ItemTimer(time_, row) == id)
            time_->removeItem(row);
    filling_ = false;
}

void AppointmentPage::OnTimerChanged(ULONG id)
{
    TimerRecord timer{};
    // Only a timer already in the list is re-read. Its item is removed and inserted again, so its
    // text and sorted place follow the change.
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
