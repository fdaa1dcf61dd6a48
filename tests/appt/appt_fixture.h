// The appointment tests' fixture: Datewise loaded through the real kernel with its timer and
// speech modules, and helpers to make appointments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interfaces/appointment.h"
#include "tests/reminders_support/reminder_fixture.h"

namespace appttest {

class AppointmentTest : public remindertest::ReminderTest {
public:
    // An appointment as GetAppointment reports it (description "(null)" when none).
    struct Appointment {
        ULONG id = 0;
        ULONG timeTimer = 0;
        ULONG advance = 0;
        std::string description;
        bool operator==(const Appointment&) const = default;
    };
    static std::string SettingsKey() { return "Software\\Korvane\\Appointments Reminder"; }

protected:
    void SetUp() override { Start(); }
    void TearDown() override { appt_.Reset(); }

    void RegisterOnce(remindertest::Voice voice = remindertest::Voice::Recording);
    void Start(remindertest::Voice voice = remindertest::Voice::Recording);
    void Restart();

    ULONG AddAppointment(ULONG timeTimer, std::optional<std::string> description, ULONG advance = 0);
    HRESULT ChangeAppointment(ULONG id, ULONG timeTimer, std::optional<std::string> description, ULONG advance);
    Appointment GetAppointment(ULONG id);
    std::vector<Appointment> AllAppointments();
    std::string DataFile();
    // The ids of the timer module's timers, in its list order.
    std::vector<ULONG> TimerIds();

    ComPtr<IAppointmentReminder> appt_;
    bool registered_ = false;
};

void PrintTo(const AppointmentTest::Appointment& a, std::ostream* os);

}  // namespace appttest
