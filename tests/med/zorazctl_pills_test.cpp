// zorazctl pills: the list a user sees, through the installed kernel and modules.
#include <gtest/gtest.h>

#include "tests/med/med_fixture.h"
#include "tests/reminders_support/run_zorazctl.h"

namespace medtest {
namespace {

using remindertest::RunZorazctl;

TEST_F(MedicationTest, ZorazctlListsThePillsWithTheirTimers)
{
    ULONG morning = AddTimer(3600);
    ULONG evening = AddTimer(7200);
    AddPill("Aspirin", "After breakfast", {morning, evening});
    AddPill(std::nullopt, std::nullopt, {});
    ASSERT_EQ(med_->SetRepeats(2), S_OK);
    // The timer is released before the pill lists it, so the saved list refers to a timer the
    // timer list no longer holds.
    ULONG released = AddTimer(60);
    Find<IZorazTimer>()->ReleaseTimer(released);
    AddPill("Iron", "", {released});  // lists a timer that has gone
    med_.Reset();
    StopKernel();  // saves the list for the command to load

    // The command loads the saved list by itself; a zero exit code is required before its output
    // is read.
    auto result = RunZorazctl({"pills"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& out = result.out;
    // The count includes the unnamed pill, and the header shows the default prompt and the repeat
    // count set above.
    EXPECT_NE(out.find("3 pills; prompt \"Time to take your medicine!\", spoken 2 times; data file "),
              std::string::npos) << out;
    EXPECT_NE(out.find("pill 1: \"Aspirin\", \"After breakfast\"\n  timer " + std::to_string(morning) +
                           ": next "),
              std::string::npos) << out;
    EXPECT_NE(out.find("  timer " + std::to_string(evening) + ": next "), std::string::npos) << out;
    // A timer shows two references, its own and Aspirin's listing.
    EXPECT_NE(out.find(", once, 2 references\n"), std::string::npos) << out;
    // The unnamed pill prints an empty name and no description.
    EXPECT_NE(out.find("pill 2: \"\"\n  no timers\n"), std::string::npos) << out;
    EXPECT_NE(out.find("pill 3: \"Iron\"\n  timer " + std::to_string(released) + ": not in the timer list\n"),
              std::string::npos) << out;

    auto wrong = RunZorazctl({"pills", "extra"});
    // An extra argument is refused with exit code 64.
    EXPECT_EQ(wrong.exitCode, 64);
}

}  // namespace
}  // namespace medtest
