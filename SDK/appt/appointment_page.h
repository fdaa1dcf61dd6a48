// The appointments reminder's first page ("Appointments 1"): browse the appointments, add and
// delete them, edit an appointment's time (a timer), lead time and description.
#pragma once

#include <QPointer>

#include "SDK/appt/appointments_traits.h"
#include "SDK/reminders/ui/list_page.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace zoraz::appt {

struct AppointmentPageTraits : AppointmentsTraits {
    static constexpr auto kCount = &IAppointmentReminder::GetAppointmentCount;
    static constexpr auto kEnumerate = &IAppointmentReminder::EnumAppointments;
    static constexpr auto kAdd = &IAppointmentReminder::AddAppointment;
    static constexpr auto kRemove = &IAppointmentReminder::RemoveAppointment;
    static constexpr const char* kPrevious = "Previous";
    static constexpr const char* kPreviousName = "previous";
    static constexpr const char* kIdLabel = "Appointment ID:";
    static constexpr const char* kIdName = "appointmentId";
    static constexpr const char* kAddCaption = "New";
    static constexpr const char* kAddName = "new";
    // Every command makes the page dirty; the edits also mark the current appointment.
    static constexpr bool kEveryCommandMakesDirty = true;
};

class AppointmentPage final : public reminders::ReminderListPage<AppointmentPage, AppointmentPageTraits> {
public:
    AppointmentPage();

private:
    ~AppointmentPage() override = default;

    friend ReminderListPage;

    void BuildEditors(QWidget* page, QGridLayout* layout);
    void FillTimers();
    void ShowEntry(const AppointmentEntry* a);
    HRESULT StoreEntry(AppointmentEntry* a);

    void InsertTime(const TimerRecord& timer);
    int TimeRow(ULONG timerId) const;
    void OnRemindMe();
    void OnTimerAdded(ULONG id);
    void OnTimerRemoved(ULONG id);
    void OnTimerChanged(ULONG id);

    QPointer<QComboBox> time_;             // 1005, sorted by text
    QPointer<QCheckBox> remindMe_;         // 1011
    QPointer<QComboBox> advance_;          // 1010
    QPointer<QPlainTextEdit> description_; // 1006
};

}  // namespace zoraz::appt
