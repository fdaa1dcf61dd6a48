// The settings the robot confirms: each plan sends the setting once and waits for the status
// to show it, with the speaker and poll steps around it; and when a status confirms.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/panel/panel_test_support.h"

namespace zoraz::panel {
namespace {

using I = ControlId;
using Lines = std::vector<std::string>;

// The seven stop steps that each mode-change plan in this file begins with; the mode cases and the
// no-robot test Join them in front of their own steps, while the channel and arm lock plans do
// without them.
const Lines kStopAll = {"Move(0, 2)",    "MoveArm(0, 4)", "MoveArm(1, 4)", "SetHand(0, 0)",
                        "SetHand(1, 0)", "SetLeftRightMotor(0, 0)", "SetForwardBackwardMotor(4)"};

// Concatenates the parts in the order given. For example, Join({kStopAll, {"Wait 300"}}) gives the
// seven stop lines followed by "Wait 300". An empty list gives an empty vector.
Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One row per clicked setting: the control clicked, whether Speak is clicked first, the expected
// plan as text, and the question that the plan's single Confirm step must carry.
struct SettingCase {
    const char* name;
    ControlId control;
    bool speak;        // "Speak" pressed first
    Lines steps;       // the plan of the click
    const char* question;
};

// gtest prints a parameter with this, so a failing case is shown by its name and not by its bytes.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class ConfirmedSettingTest : public ::testing::TestWithParam<SettingCase> {};

// The plan is compared as text through Steps, and then each Confirm step is checked separately for
// its question.
TEST_P(ConfirmedSettingTest, SendsOnceThenWaitsForTheRobot)
{
    const SettingCase& c = GetParam();
    ControlPanel panel;
    // Every case starts from the same Remote-mode status, so any difference between plans comes
    // from the control and from the earlier Speak click.
    const ZORAZ_STATUS status = StatusIn(ZORAZ_MODE_REMOTE);
    // With Speak pressed, the expected plans put SetSpeaker(0) and a wait before the setting and
    // SetSpeaker(3) after it. For control channels the wait before grows from 300 to 500.
    if (c.speak)
        panel.Click(I::Speak, status);
    const Plan plan = panel.Click(c.control, status);
    EXPECT_EQ(Steps(plan), c.steps);
    int confirms = 0;
    for (const Step& s : plan) {
        // get_if gives null for every other kind of step, so only Confirm steps are counted and
        // checked.
        if (const auto* confirm = std::get_if<step::Confirm>(&s)) {
            ++confirms;
            EXPECT_STREQ(confirm->confirmation.question, c.question);
        }
    }
    EXPECT_EQ(confirms, 1) << "one wait per setting, however often the user says Yes";
}

// The test name comes from each case's name field, so names must be distinct identifiers. The sent
// values follow the rows: Auto sends SetMode(5), Greet SetMode(6) and Sentry SetMode(7).
// ControlChannel3 sends 2 and VideoChannel2 sends 1, one less than the button's number. Confirm
// waits 100 rounds for a mode, 20 for video, and 150 for the control channel and arm lock.
INSTANTIATE_TEST_SUITE_P(
    Settings, ConfirmedSettingTest,
    ::testing::Values(
        SettingCase{"Mode", I::Auto, false,
                    Join({kStopAll,
                          {"Wait 300", "ReadStatus", "Check robot answers", "SetMode(5)", "Confirm mode 5 (100 rounds)"}}),
                    "Unable to change mode. Try again?"},
        SettingCase{"ModeSpeaking", I::Sentry, true,
                    Join({kStopAll,
                          {"SetSpeaker(0)", "Wait 300", "ReadStatus", "Check robot answers", "SetMode(7)",
                           "Confirm mode 7 (100 rounds)", "SetSpeaker(3)"}}),
                    "Unable to change mode. Try again?"},
        SettingCase{"GreetAsksForGreeting", I::Greet, false,
                    Join({kStopAll,
                          {"Wait 300", "ReadStatus", "Check robot answers", "SetMode(6)", "Confirm mode 6 (100 rounds)"}}),
                    "Unable to change mode. Try again?"},
        SettingCase{"VideoChannel", I::VideoChannel2, false,
                    {"StopPoll", "SetVideoChannel(1)", "Confirm video channel 1 (20 rounds)", "Wait 200", "StartPoll"},
                    "Unable to set video channel. Try again?"},
        SettingCase{"VideoChannelSpeaking", I::VideoChannel2, true,
                    {"StopPoll", "SetSpeaker(0)", "Wait 300", "SetVideoChannel(1)", "Confirm video channel 1 (20 rounds)",
                     "Wait 200", "SetSpeaker(3)", "StartPoll"},
                    "Unable to set video channel. Try again?"},
        SettingCase{"ControlChannel", I::ControlChannel3, false,
                    {"StopPoll", "SetControlChannel(2)", "Confirm control channel 2 (150 rounds)", "Wait 300", "StartPoll"},
                    "Unable to set control channel. Try again?"},
        SettingCase{"ControlChannelSpeaking", I::ControlChannel2, true,
                    {"StopPoll", "SetSpeaker(0)", "Wait 500", "SetControlChannel(1)",
                     "Confirm control channel 1 (150 rounds)", "Wait 300", "SetSpeaker(3)", "StartPoll"},
                    "Unable to set control channel. Try again?"},
        SettingCase{"ArmLock", I::ArmLock, false, {"SetArmLock(1)", "Confirm arm lock 1 (150 rounds)"},
                    "Unable to set arm lock. Try again?"},
        SettingCase{"ArmLockSpeaking", I::ArmLock, true,
                    {"SetSpeaker(0)", "Wait 100", "SetArmLock(1)", "Confirm arm lock 1 (150 rounds)", "SetSpeaker(3)"},
                    "Unable to set arm lock. Try again?"}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

// Speak is clicked while the robot answers, and then a poll without a robot disarms the link
// watch. That is the state in which the following mode click is made.
TEST(ModeChangeTest, WithoutARobotTheChangeStopsAtTheCheckAndArmsTheLinkWatch)
{
    ControlPanel panel;
    ZORAZ_STATUS status = StatusIn(ZORAZ_MODE_REMOTE);
    panel.Click(I::Speak, status);
    status = StatusIn(ZORAZ_MODE_NONE);
    panel.Poll(status, true);  // the link watch tells the loss and disarms
    ASSERT_FALSE(panel.LinkWatch());

    // The click still returns a full plan; whether it gets past the check depends on the status
    // given to Reach.
    const Plan plan = panel.Click(I::Auto, status);
    // Reaching RobotAnswers with the no-robot status fails, and that failure re-arms the link
    // watch checked next.
    EXPECT_FALSE(panel.Reach(Checkpoint::RobotAnswers, status)) << "the plan ends before the mode, speaker off";
    EXPECT_TRUE(panel.LinkWatch());
    const Lines steps = Steps(plan);
    // Everything before the check must be exactly the stop steps, speaker off, the wait and the
    // status read; find locates where that prefix ends.
    const auto check = std::find(steps.begin(), steps.end(), "Check robot answers");
    ASSERT_NE(check, steps.end());
    EXPECT_EQ(Lines(steps.begin(), check), Join({kStopAll, {"SetSpeaker(0)", "Wait 300", "ReadStatus"}}));

    // The same checkpoint passes as soon as the status shows Remote mode.
    EXPECT_TRUE(panel.Reach(Checkpoint::RobotAnswers, StatusIn(ZORAZ_MODE_REMOTE)));
}

// Command, unlike the Click cases above, is expected to send SetMode(3) for Auto and to leave the
// Auto button unchecked.
TEST(ModeChangeTest, AKeyWithNoModeButtonCheckedAsksForRemote)
{
    ControlPanel panel;
    // Index 10 is the mode step: the 7 stop steps plus "Wait 300", "ReadStatus" and "Check robot
    // answers" fill indices 0 to 9. at throws on a shorter plan, which fails the test.
    EXPECT_EQ(Steps(panel.Command(I::Auto, StatusIn(ZORAZ_MODE_AUTO))).at(10), "SetMode(3)");
    EXPECT_FALSE(panel.Button(I::Auto).checked);
}

// A mode click must not clear a checked walk button or the current walk.
TEST(ModeChangeTest, ButtonsAndWalkStayAsTheyAre)
{
    ControlPanel panel;
    const ZORAZ_STATUS status = StatusIn(ZORAZ_MODE_REMOTE);
    panel.Click(I::Forward, status);
    panel.Click(I::Sentry, status);
    EXPECT_TRUE(panel.Button(I::Forward).checked);
    EXPECT_EQ(panel.CurrentWalk(), ZORAZ_MOVE_FORWARD);
    // Because Forward is still checked, clicking it again gives a plan of one Move(1, 2).
    EXPECT_EQ(Steps(panel.Click(I::Forward, status)), Lines{"Move(1, 2)"}) << "the next click still stops";
}

// Switching off takes effect at the click. Switching on adds a mode confirm and a checkpoint, and
// RobotOn only turns true when RobotSwitchedOn is reached.
TEST(PowerTest, OffAtOnceAndOnAfterTheWait)
{
    ControlPanel panel;
    const ZORAZ_STATUS monitor = StatusIn(ZORAZ_MODE_MONITOR);
    panel.Start(monitor);
    EXPECT_EQ(Steps(panel.Click(I::Power, monitor)), Lines{"SetPower(0)"});
    EXPECT_FALSE(panel.RobotOn());

    const ZORAZ_STATUS standby = StatusIn(ZORAZ_MODE_STANDBY);
    panel.Poll(standby, true);
    EXPECT_EQ(Steps(panel.Click(I::Power, standby)),
              (Lines{"SetPower(1)", "Confirm mode 4 (100 rounds)", "Check robot switched on"}));
    EXPECT_FALSE(panel.RobotOn()) << "only once the wait is over";
    // The checkpoint is reached with a Standby status, so the switch-on does not depend on the
    // confirmed mode showing.
    EXPECT_TRUE(panel.Reach(Checkpoint::RobotSwitchedOn, standby));
    EXPECT_TRUE(panel.RobotOn()) << "whether or not the robot showed Monitor mode";
}

// Outside Remote the click returns an empty plan but still checks the button. The next poll then
// sets the button from the status's lock field.
TEST(ArmLockTest, OutsideRemoteTheButtonKeepsTheClickAndNothingIsSent)
{
    ControlPanel panel;
    EXPECT_TRUE(panel.Click(I::ArmLock, StatusIn(ZORAZ_MODE_MONITOR)).empty());
    EXPECT_TRUE(panel.Button(I::ArmLock).checked);
    panel.Poll(StatusIn(ZORAZ_MODE_MONITOR), true);
    EXPECT_FALSE(panel.Button(I::ArmLock).checked) << "the poll shows the robot's lock";
}

// One setting, a value to compare, and whether Confirmed should see that value in the status built
// below.
struct ConfirmCase {
    const char* name;
    Setting setting;
    LONG value;
    bool confirmed;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

class ConfirmedTest : public ::testing::TestWithParam<ConfirmCase> {};

// The status sets each setting's field to a known value, and each case compares exactly one of
// those fields.
TEST_P(ConfirmedTest, ReadsTheSettingsOwnField)
{
    // Mode 5 (Auto), video channel 1, control channel 2, arm lock engaged.
    ZORAZ_STATUS status = StatusIn(ZORAZ_MODE_AUTO);
    status.videoChannel = 1;
    status.controlChannel = 2;
    status.armLocked = 1;
    const ConfirmCase& c = GetParam();
    // The setting and value come from the case; the remaining two fields are the same for every
    // case.
    EXPECT_EQ(Confirmed({c.setting, c.value, 1, ""}, status), c.confirmed);
}

// Each setting gets one matching value and one differing value, so a check that reads the wrong
// field fails one of the pair.
INSTANTIATE_TEST_SUITE_P(Fields, ConfirmedTest,
                         ::testing::Values(ConfirmCase{"ModeShown", Setting::Mode, ZORAZ_MODE_AUTO, true},
                                           ConfirmCase{"ModeNotShown", Setting::Mode, ZORAZ_MODE_MONITOR, false},
                                           ConfirmCase{"VideoChannelShown", Setting::VideoChannel, 1, true},
                                           ConfirmCase{"VideoChannelNotShown", Setting::VideoChannel, 2, false},
                                           ConfirmCase{"ControlChannelShown", Setting::ControlChannel, 2, true},
                                           ConfirmCase{"ControlChannelNotShown", Setting::ControlChannel, 1, false},
                                           ConfirmCase{"ArmLockShown", Setting::ArmLock, 1, true},
                                           ConfirmCase{"ArmLockNotShown", Setting::ArmLock, 0, false}),
                         [](const ::testing::TestParamInfo<ConfirmCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zoraz::panel
