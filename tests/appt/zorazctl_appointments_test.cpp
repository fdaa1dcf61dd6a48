// zorazctl appointments: the list a user sees, through the installed kernel and modules.
#include <gtest/gtest.h>

#include "tests/appt/appt_fixture.h"
#include "tests/reminders_support/run_zorazctl.h"

namespace appttest {
namespace {

using remindertest::RunZorazctl;

// Two appointments are set up: one with a timer and 7200 seconds of advance, one with no timer and
// no description.
TEST_F(AppointmentTest, ZorazctlListsTheAppointmentsWithTheirTimers)
{
    ULONG time = AddTimer(3 * 3600);
    AddAppointment(time, "Dentist", 7200);
    AddAppointment(0, std::nullopt, 0);
    ASSERT_EQ(appt_->SetRemoveOld(FALSE), S_OK);
    // The module reference is released and the kernel stopped before zorazctl runs, so the command
    // works with no live session from the test.
    appt_.Reset();
    StopKernel();

    auto result = RunZorazctl({"appointments"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& out = result.out;
    EXPECT_NE(out.find("2 appointments; old ones kept; data file "), std::string::npos) << out;
    EXPECT_NE(out.find("appointment 1: \"Dentist\"\n  at timer " + std::to_string(time) + ": next "),
              std::string::npos) << out;
    // The 7200-second advance prints as "2 hours"; the timer's schedule text between "next " and
    // ", once" is not checked.
    EXPECT_NE(out.find(", once, 1 reference\n  announced 2 hours in advance\n"), std::string::npos) << out;
    EXPECT_NE(out.find("appointment 2: (no description)\n  no time chosen\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace appttest
