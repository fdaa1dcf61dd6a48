// AppointmentsModule: the appointments reminder. Each appointment names a timer of the timer
// module whose expiry is its time; when "Timer.Expire" names it, the description is spoken
// through the speech module and, with RemoveOld on, the appointment is deleted. An appointment
// with a lead time also gets a one-shot advance timer of its own, at which it is spoken too.
#pragma once

#include <optional>
#include <string>

#include "SDK/appt/appointment_entry.h"
#include "SDK/reminders/reminder_links.h"
#include "SDK/reminders/slot_list.h"
#include "framework/com_object.h"
#include "interfaces/appointment.h"
#include "interfaces/kernel.h"

namespace zoraz::appt {

// The "in advance" choices, in list order: label and lead time in seconds.
struct AdvanceChoice {
    const char* label;
    ULONG seconds;
};
inline constexpr AdvanceChoice kAdvanceChoices[] = {
    {"1 Minute", 60},     {"2 Minutes", 120},  {"5 Minutes", 300}, {"15 Minutes", 900},
    {"30 Minutes", 1800}, {"1 Hour", 3600},    {"2 Hours", 7200},  {"5 Hours", 18000},
    {"10 Hours", 36000},  {"1 Day", 86400},    {"2 Days", 172800},
};

class AppointmentsModule final
    : public ComObject<AppointmentsModule, IAppointmentReminder, Alias<IModule, IAppointmentReminder>,
                       IZorazEventSink, IZorazBaseEvents, ISpecifyPropertyPages> {
public:
    AppointmentsModule() = default;

    // IModule
    HRESULT Initialize(IZorazKernel* kernel) override;
    HRESULT Terminate() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT GetName(char* buffer, int size) override;

    // IAppointmentReminder
    HRESULT GetAppointmentCount(ULONG* count) override;
    HRESULT EnumAppointments(IEnumZorazReminders** e) override;
    HRESULT AddAppointment(AppointmentRecord* record) override;
    HRESULT ChangeAppointment(const AppointmentRecord* record) override;
    HRESULT RemoveAppointment(ULONG id) override;
    HRESULT GetAppointment(AppointmentRecord* record) override;
    HRESULT SetRemoveOld(BOOL on) override;
    HRESULT IsRemoveOld() override;
    HRESULT SetDataFile(const char* path) override;
    HRESULT GetDataFile(char* buffer) override;

    // IZorazEventSink
    HRESULT OnEvent(LONG id, LONG param) override;

    // IZorazBaseEvents
    HRESULT OnNewEvent(const char* name) override;
    HRESULT OnRemoveEvent(const char* name) override;
    HRESULT OnNewModule(IModule*) override { return S_OK; }
    HRESULT OnRemoveModule(IModule*) override { return S_OK; }

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;

private:
    ~AppointmentsModule() override = default;

    HRESULT Start(IZorazKernel* kernel);
    void LoadSettings();
    HRESULT LoadDataFile();
    void Save();
    HRESULT CreateAdvanceTimer(ULONG appointmentId);
    void OnTimerExpired(ULONG timerId);
    void Speak(const std::optional<std::string>& description);

    reminders::ReminderLinks links_;

    reminders::SlotList<AppointmentEntry> appointments_;
    ULONG nextId_ = 1;
    bool removeOld_ = true;
    std::string dataFile_;
    // Set once Initialize succeeded: only then does Terminate write the settings and the list,
    // so a file that failed to load is never overwritten by an empty list.
    bool started_ = false;
};

}  // namespace zoraz::appt
