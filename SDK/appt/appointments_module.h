// AppointmentsModule: the appointments reminder. Each appointment names a timer of the timer
// module whose expiry is its time; when "Timer.Expire" names it, the description is spoken
// through the speech module and, with RemoveOld on, the appointment is deleted. An appointment
// with a lead time also gets a one-shot advance timer of its own, at which it is spoken too.
#pragma once

#include <optional>
#include <string>

#include "SDK/appt/appointments_traits.h"
#include "SDK/reminders/reminder_module.h"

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

class AppointmentsModule final : public reminders::ReminderModule<AppointmentsModule, AppointmentsTraits> {
public:
    AppointmentsModule() = default;

    // IAppointmentReminder
    HRESULT GetAppointmentCount(ULONG* count) override { return Count(count); }
    HRESULT EnumAppointments(IEnumZorazReminders** e) override { return Enumerate(e); }
    HRESULT AddAppointment(AppointmentRecord* record) override { return Add(record); }
    HRESULT ChangeAppointment(const AppointmentRecord* record) override { return Change(record); }
    HRESULT RemoveAppointment(ULONG id) override { return Remove(id); }
    HRESULT GetAppointment(AppointmentRecord* record) override { return Get(record); }
    HRESULT SetRemoveOld(BOOL on) override;
    HRESULT IsRemoveOld() override;

private:
    ~AppointmentsModule() override = default;

    friend ReminderModule;

    void ResetSettings();
    void ReadSettings(RegKey& key, bool existed);
    void WriteSettings(RegKey& key);
    void Stopped() {}
    HRESULT CheckRecord(const AppointmentRecord&) { return S_OK; }
    HRESULT Added(ULONG id) { return CreateAdvanceTimer(id); }
    HRESULT Changed(AppointmentEntry* a, const AppointmentRecord& record);
    void Removed(const AppointmentEntry& a);
    void Remind(ULONG timerId);

    HRESULT CreateAdvanceTimer(ULONG appointmentId);
    void Speak(const std::optional<std::string>& description);

    bool removeOld_ = true;
};

}  // namespace zoraz::appt
