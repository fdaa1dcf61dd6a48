// What the panel shows of the robot: the state start-up found, and each status poll with its
// two lost-link notices.
#include <optional>

#include <gtest/gtest.h>

#include "tests/panel/panel_test_support.h"

namespace zoraz::panel {
namespace {

using I = ControlId;
using Lines = std::vector<std::string>;

// The five mode buttons. ExpectShown checks each of them, so any extra checked button fails a
// case.
const std::vector<ControlId> kModeButtons = {I::Remote, I::Monitor, I::Auto, I::Sentry, I::Greet};

// The expected panel after one Start or Poll that sees this mode and control channel, together
// with the lines it returns.
struct ShowCase {
    const char* name;
    LONG mode;
    LONG controlChannel;
    std::optional<ControlId> checked;  // the one mode button checked; none when nullopt
    bool powerEnabled;
    bool powerPressed;
    const char* powerCaption;
    bool robotOn;
    Lines told;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// Comparing the optional with id is false when it is nullopt, so a nullopt case expects all five
// mode buttons unchecked.
void ExpectShown(const ControlPanel& panel, const ShowCase& c)
{
    for (ControlId id : kModeButtons)
        EXPECT_EQ(panel.Button(id).checked, c.checked == id) << CommandOf(id);
    EXPECT_EQ(panel.Button(I::Power).enabled, c.powerEnabled);
    EXPECT_EQ(panel.Button(I::Power).checked, c.powerPressed);
    EXPECT_STREQ(panel.Button(I::Power).caption, c.powerCaption);
    EXPECT_EQ(panel.RobotOn(), c.robotOn);
}

// Only the mode and the control channel vary between cases; every other field comes from StatusIn.
ZORAZ_STATUS StatusOf(const ShowCase& c)
{
    ZORAZ_STATUS s = StatusIn(c.mode);
    s.controlChannel = c.controlChannel;
    return s;
}

class PollShowsTest : public ::testing::TestWithParam<ShowCase> {};

// The poll is made on a fresh panel with false as its second argument, and the panel's shown state
// is checked after it.
TEST_P(PollShowsTest, ModeAndPowerButton)
{
    const ShowCase& c = GetParam();
    ControlPanel panel;  // robot on, nothing shown yet
    Lines told;
    for (const std::string& line : Steps(panel.Poll(StatusOf(c), false)))
        told.push_back(line);
    EXPECT_EQ(told, c.told);
    ExpectShown(panel, c);
}

// With no robot the poll tells both lost-link lines, while Initialising and the unlisted mode 9
// tell an unknown mode. Standby checks Monitor with the power button pressed as "Zoraz On" and
// RobotOn false. Remote, Auto, Greet and Sentry disable the power button, while Monitor and its
// variant leave it enabled.
INSTANTIATE_TEST_SUITE_P(
    Modes, PollShowsTest,
    ::testing::Values(
        ShowCase{"NoRobot", ZORAZ_MODE_NONE, 3, std::nullopt, true, false, "Zoraz Off", true,
                 {"Tell Lost communication with robot", "Tell Lost communication with Zoraz !!!"}},
        ShowCase{"Initialising", ZORAZ_MODE_INITIALIZING, 0, std::nullopt, true, false, "Zoraz Off", true,
                 {"Tell Unknown op mode encountered"}},
        ShowCase{"Standby", ZORAZ_MODE_STANDBY, 0, I::Monitor, true, true, "Zoraz On", false, {}},
        ShowCase{"Remote", ZORAZ_MODE_REMOTE, 0, I::Remote, false, false, "Zoraz Off", true, {}},
        ShowCase{"Monitor", ZORAZ_MODE_MONITOR, 0, I::Monitor, true, false, "Zoraz Off", true, {}},
        ShowCase{"Auto", ZORAZ_MODE_AUTO, 0, I::Auto, false, false, "Zoraz Off", true, {}},
        ShowCase{"Greet", ZORAZ_MODE_GREET, 0, I::Greet, false, false, "Zoraz Off", true, {}},
        ShowCase{"Sentry", ZORAZ_MODE_SENTRY, 0, I::Sentry, false, false, "Zoraz Off", true, {}},
        ShowCase{"MonitorVariantShowsAsMonitor", ZORAZ_MODE_MONITOR_ALT, 0, I::Monitor, true, false, "Zoraz Off", true,
                 {}},
        ShowCase{"Unknown", 9, 0, std::nullopt, true, false, "Zoraz Off", true, {"Tell Unknown op mode encountered"}}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

// Start returns no lines in any listed case. Unlike Poll, it leaves Standby, Initialising and
// unknown modes unchecked with the power button disabled. A missing robot on control channel 1
// shows as switched off.
class StartShowsTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(StartShowsTest, ModeAndPowerButton)
{
    const ShowCase& c = GetParam();
    ControlPanel panel;
    EXPECT_EQ(Steps(panel.Start(StatusOf(c))), c.told);
    ExpectShown(panel, c);
}

// Start-up shows what it found; standby and initialising wait for the first poll, and a robot
// that does not answer on a control channel shows as switched off.
INSTANTIATE_TEST_SUITE_P(
    Modes, StartShowsTest,
    ::testing::Values(
        ShowCase{"NoRobotOnNoChannel", ZORAZ_MODE_NONE, 3, std::nullopt, false, false, "Zoraz Off", true, {}},
        ShowCase{"NoRobotOnAChannel", ZORAZ_MODE_NONE, 1, I::Monitor, true, true, "Zoraz On", false, {}},
        ShowCase{"Initialising", ZORAZ_MODE_INITIALIZING, 0, std::nullopt, false, false, "Zoraz Off", true, {}},
        ShowCase{"Standby", ZORAZ_MODE_STANDBY, 0, std::nullopt, false, false, "Zoraz Off", true, {}},
        ShowCase{"Remote", ZORAZ_MODE_REMOTE, 0, I::Remote, false, false, "Zoraz Off", true, {}},
        ShowCase{"Monitor", ZORAZ_MODE_MONITOR, 0, I::Monitor, true, false, "Zoraz Off", true, {}},
        ShowCase{"Auto", ZORAZ_MODE_AUTO, 0, I::Auto, false, false, "Zoraz Off", true, {}},
        ShowCase{"Greet", ZORAZ_MODE_GREET, 0, I::Greet, false, false, "Zoraz Off", true, {}},
        ShowCase{"Sentry", ZORAZ_MODE_SENTRY, 0, I::Sentry, false, false, "Zoraz Off", true, {}},
        ShowCase{"MonitorVariant", ZORAZ_MODE_MONITOR_ALT, 0, I::Monitor, true, false, "Zoraz Off", true, {}},
        ShowCase{"Unknown", 9, 0, std::nullopt, false, false, "Zoraz Off", true, {}}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

// Once Monitor has been seen, losing the robot tells the loss, cycles power off, waits 300 and
// powers on, then tells the second notice. Further lost polls say nothing until a mode is seen
// again.
TEST(LostLinkTest, ToldOnceAndTheRobotCycledUntilAModeIsSeen)
{
    ControlPanel panel;
    panel.Poll(StatusIn(ZORAZ_MODE_MONITOR), true);
    const ZORAZ_STATUS gone = StatusIn(ZORAZ_MODE_NONE);
    EXPECT_EQ(Steps(panel.Poll(gone, true)),
              (Lines{"Tell Lost communication with robot", "SetPower(0)", "Wait 300", "SetPower(1)",
                     "Tell Lost communication with Zoraz !!!"}));
    EXPECT_TRUE(panel.LostLinkNotice());
    EXPECT_TRUE(Steps(panel.Poll(gone, true)).empty()) << "told once per loss";

    panel.Poll(StatusIn(ZORAZ_MODE_MONITOR), true);
    EXPECT_FALSE(panel.LostLinkNotice());
    // The 5 is the same five lines as the first loss.
    EXPECT_EQ(Steps(panel.Poll(gone, true)).size(), 5u) << "seen again, lost again: told again";
}

// After Standby, the loss brings only the second notice, with no power cycle.
TEST(LostLinkTest, ARobotSwitchedOffIsNotCycled)
{
    ControlPanel panel;
    panel.Poll(StatusIn(ZORAZ_MODE_STANDBY), true);
    EXPECT_EQ(Steps(panel.Poll(StatusIn(ZORAZ_MODE_NONE), true)), Lines{"Tell Lost communication with Zoraz !!!"});
}

// A missing robot whose status reports control channel 0 is cycled and told once without the
// second notice, and the link watch is disarmed.
TEST(LinkWatchTest, AnInactiveRobotOnAControlChannelDisarmsItSilently)
{
    ControlPanel panel;
    ZORAZ_STATUS inactive = StatusIn(ZORAZ_MODE_NONE);
    inactive.controlChannel = 0;
    EXPECT_EQ(Steps(panel.Poll(inactive, true)),
              (Lines{"Tell Lost communication with robot", "SetPower(0)", "Wait 300", "SetPower(1)"}));
    EXPECT_FALSE(panel.LinkWatch());
    // This poll uses StatusIn's own control channel; with the watch disarmed it returns nothing.
    EXPECT_TRUE(Steps(panel.Poll(StatusIn(ZORAZ_MODE_NONE), true)).empty()) << "disarmed: nothing more told";
    panel.Poll(StatusIn(ZORAZ_MODE_REMOTE), true);
    EXPECT_TRUE(panel.LinkWatch()) << "armed again once the robot answers";
}

// The reported channel selects the button one above it: control channel 2 checks ControlChannel3,
// and video channel 1 checks VideoChannel2.
TEST(ChannelsTest, FollowTheRobotAndStayWhenNoneIsReported)
{
    ControlPanel panel;
    ZORAZ_STATUS s = StatusIn(ZORAZ_MODE_REMOTE);
    s.controlChannel = 2;
    s.videoChannel = 1;
    s.armLocked = 1;
    panel.Poll(s, true);
    EXPECT_TRUE(panel.Button(I::ControlChannel3).checked);
    EXPECT_TRUE(panel.Button(I::VideoChannel2).checked);
    EXPECT_TRUE(panel.Button(I::ArmLock).checked);

    // Control channel 3 and video channel 2 leave both groups as they were, which the test's name
    // calls none reported. The lock button still follows armLocked.
    s.controlChannel = 3;
    s.videoChannel = 2;
    s.armLocked = 0;
    panel.Poll(s, true);
    EXPECT_TRUE(panel.Button(I::ControlChannel3).checked);
    EXPECT_FALSE(panel.Button(I::ControlChannel1).checked);
    EXPECT_TRUE(panel.Button(I::VideoChannel2).checked);
    EXPECT_FALSE(panel.Button(I::ArmLock).checked);

    // Video channel 0 moves the check to VideoChannel1 and clears VideoChannel2.
    s.videoChannel = 0;
    panel.Poll(s, true);
    EXPECT_TRUE(panel.Button(I::VideoChannel1).checked);
    EXPECT_FALSE(panel.Button(I::VideoChannel2).checked) << "one of a group";
}

// A click moves the single check to Greet before any poll confirms it, and the next poll moves it
// to the mode the status shows.
TEST(ModeButtonsTest, OneModeButtonIsCheckedAtATime)
{
    ControlPanel panel;
    panel.Poll(StatusIn(ZORAZ_MODE_AUTO), true);
    panel.Click(I::Greet, StatusIn(ZORAZ_MODE_AUTO));
    EXPECT_TRUE(panel.Button(I::Greet).checked);
    EXPECT_FALSE(panel.Button(I::Auto).checked);
    panel.Poll(StatusIn(ZORAZ_MODE_MONITOR), true);
    for (ControlId id : kModeButtons)
        EXPECT_EQ(panel.Button(id).checked, id == I::Monitor) << CommandOf(id);
}

}  // namespace
}  // namespace zoraz::panel
