// The 500 ms status poll against the simulated robot: modes, channels, the arm lock, the two
// lost-link notices (each shown once per loss) and a robot that vanishes.
#include <QAbstractButton>

#include "tests/zoraz/program_fixture.h"

namespace zoraz::test {
namespace {

using StatusPollTest = ProgramTest;

// One status report and what the controls must show after a single poll of it.
struct ModeCase {
    const char* name;
    const char* status;  // the report the simulator answers with
    ControlId checked;   // mode button checked afterwards
    bool powerEnabled;
    const char* powerText;
};

// Prints the case by name in gtest output.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class PollModeTest : public ProgramTest, public ::testing::WithParamInterface<ModeCase> {};

// Starts the program in auto mode and answers the next read with the case's report. It polls once
// by hand instead of waiting for the 500 ms timer.
TEST_P(PollModeTest, ShowsTheModeTheRobotReports)
{
    const ModeCase& c = GetParam();
    ASSERT_TRUE(StartSim(SimIn("auto")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    ASSERT_TRUE(sim->SetStatus(c.status));
    Window().pollStatus();
    EXPECT_TRUE(Pressed(c.checked));
    EXPECT_EQ(Control(ControlId::Power)->isEnabled(), c.powerEnabled);
    // A null powerText means the label is not checked, as in the modes whose power button is
    // disabled.
    if (c.powerText != nullptr) {
        EXPECT_EQ(Control(ControlId::Power)->text().toStdString(), c.powerText);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Window().pollActive());
}

// Standby and both monitor reports light the Monitor button, but only standby offers "Zoraz On".
// Remote, auto, sentry and greet each light their own button and disable power.
INSTANTIATE_TEST_SUITE_P(
    Modes, PollModeTest,
    ::testing::Values(ModeCase{"Standby", "00 0E 41 00", ControlId::Monitor, true, "Zoraz On"},
                      ModeCase{"Remote", "00 01 41 00", ControlId::Remote, false, nullptr},
                      ModeCase{"Monitor", "00 02 41 00", ControlId::Monitor, true, "Zoraz Off"},
                      ModeCase{"MonitorVariantShowsAsMonitor", "00 0A 41 00", ControlId::Monitor, true, "Zoraz Off"},
                      ModeCase{"Auto", "00 03 41 00", ControlId::Auto, false, nullptr},
                      ModeCase{"Sentry", "00 04 41 00", ControlId::Sentry, false, nullptr},
                      ModeCase{"Greet", "00 05 41 00", ControlId::Greet, false, nullptr}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

// An unknown mode is reported on each poll it appears in: two polls give two boxes, unlike the
// once-per-loss link notices.
TEST_F(StatusPollTest, InitialisingIsAnUnknownModeOnEveryPoll)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    // The "Remote" button that start-up pressed is the one checked to stay as it was.
    ASSERT_TRUE(sim->SetStatus("00 0D 41 00"));
    Window().pollStatus();
    Window().pollStatus();
    EXPECT_EQ(CountBoxes("Unknown op mode encountered"), 2);
    EXPECT_TRUE(Pressed(ControlId::Remote)) << "an unknown mode leaves the buttons alone";
}

TEST_F(StatusPollTest, ChannelsAndArmLockFollowTheRobot)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    // Control channel 2 (wire 3), video channel 1, arm lock engaged.
    ASSERT_TRUE(sim->SetStatus("00 01 73 00"));
    Window().pollStatus();
    EXPECT_TRUE(Pressed(ControlId::ControlChannel3));
    EXPECT_TRUE(Pressed(ControlId::VideoChannel2));
    EXPECT_TRUE(Pressed(ControlId::ArmLock));

    // No control channel reported: the control buttons stay as they were.
    ASSERT_TRUE(sim->SetStatus("00 01 40 00"));
    Window().pollStatus();
    EXPECT_TRUE(Pressed(ControlId::ControlChannel3));
    EXPECT_TRUE(Pressed(ControlId::VideoChannel1));
    EXPECT_FALSE(Pressed(ControlId::ArmLock));
    EXPECT_TRUE(boxes.empty());
}

// The first failed poll shows both notices and sends power off, then on, ending with a 300 ms
// wait. It also sets lostLinkNotice, which holds back repeats until a good poll clears it.
TEST_F(StatusPollTest, LostLinkIsToldOnceAndTheRobotCycled)
{
    ASSERT_TRUE(StartSim(SimIn("monitor")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    ClearCommands();

    ASSERT_TRUE(sim->Fault("link-lost", true));
    Window().pollStatus();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Lost communication with robot", "Lost communication with Zoraz !!!"}));
    EXPECT_EQ(Commands(), (std::vector<std::string>{"90 00 00 00", "90 01 00 00"}));
    EXPECT_EQ(clock.waits.back(), 300);
    EXPECT_TRUE(Window().lostLinkNotice());

    Window().pollStatus();
    Window().pollStatus();
    // Two more polls during the same loss add no box.
    EXPECT_EQ(boxes.size(), 2u) << "told once per loss";

    // The link comes back, is seen, and is lost again: told again.
    ASSERT_TRUE(sim->Fault("link-lost", false));
    Window().pollStatus();
    EXPECT_FALSE(Window().lostLinkNotice());
    ASSERT_TRUE(sim->Fault("link-lost", true));
    Window().pollStatus();
    // After one good poll, a new loss shows both notices again: 2 + 2 = 4 boxes.
    EXPECT_EQ(boxes.size(), 4u);
}

// A report without the robot-active bit but with a control channel disarms the "Zoraz" notice. The
// following empty report shows only the robot notice.
TEST_F(StatusPollTest, InactiveRobotWithAControlChannelDisarmsTheWatchSilently)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    ASSERT_TRUE(sim->SetStatus("00 01 01 00"));  // robot-active clear, control channel 0
    Window().pollStatus();
    ASSERT_TRUE(sim->SetStatus("00 00 00 00"));  // and now no channel either
    Window().pollStatus();
    EXPECT_EQ(CountBoxes("Lost communication with Zoraz !!!"), 0) << "the watch was disarmed";
    EXPECT_EQ(CountBoxes("Lost communication with robot"), 1);
}

// Killing the simulator makes the read itself fail. The first poll shows both notices and sets
// readFailed, and the second adds nothing.
TEST_F(StatusPollTest, RobotThatVanishesIsReportedAndNothingHangs)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    sim->Kill();

    Window().pollStatus();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Lost communication with robot", "Lost communication with Zoraz !!!"}));
    EXPECT_TRUE(Window().session().status.readFailed);
    Window().pollStatus();
    EXPECT_EQ(boxes.size(), 2u);

    // The controls no longer pretend to drive a robot.
    Click(1071);
    EXPECT_FALSE(Pressed(1071));
    EXPECT_EQ(Window().currentWalk(), 0);
    // Closing still finishes and hides the window with no robot on the other end.
    CloseProgram();
    EXPECT_FALSE(Window().isVisible());
}

}  // namespace
}  // namespace zoraz::test
