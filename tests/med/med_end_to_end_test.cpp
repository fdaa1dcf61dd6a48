// A medication reminder from end to end, with the real timer and speech modules: a timer one
// second ahead, a pill that lists it and Repeats 2; the expanded prompt is heard twice.
#include <gtest/gtest.h>

#include "tests/med/med_fixture.h"
#include "tests/reminders_support/audio_wait.h"

namespace medtest {
namespace {

using MedicationEndToEnd = remindertest::WithRealVoice<MedicationTest>;

TEST_F(MedicationEndToEnd, PromptIsSpokenRepeatsTimesWhenThePillsTimerExpires)
{
    ComPtr<IZorazTimer> timers = Find<IZorazTimer>();
    ASSERT_TRUE(timers);
    // Processing waits until the pill lists the timer; turned on, the next pass comes a
    // second later, when the timer is due.
    ASSERT_EQ(timers->SetEnabled(FALSE), S_OK);
    ULONG timer = AddTimer(1.0);
    ASSERT_EQ(med_->SetPrompt("Time for $n, $d."), S_OK);
    ASSERT_EQ(med_->SetRepeats(2), S_OK);
    AddPill("aspirin", "one tablet with water", {timer});
    ASSERT_EQ(timers->SetEnabled(TRUE), S_OK);

    auto files = remindertest::WaitForUtterances(env_.AudioOut(), 2, 30, 1.5);
    ASSERT_EQ(files.size(), 2u);
    std::vector<double> seconds;
    for (const std::string& file : files) {
        double length = remindertest::ExpectSpokenSentence(file);
        ASSERT_GE(length, 0.0) << file;
        seconds.push_back(length);
    }
    EXPECT_NEAR(seconds[0], seconds[1], 0.05);  // the same text twice
    EXPECT_EQ(GetPill(1).timers, std::vector<ULONG>{timer});  // the pill stays as it was
}

}  // namespace
}  // namespace medtest
