// ReadStatus: decoding of status reports, the states of the simulated robot as the link reads
// them, confirmed settings, and failed reads.
#include <cstring>

#include "tests/control/link_fixture.h"

namespace controltest {
namespace {

// Builds an expected status with the arguments in the column order of the table header below;
// readFailed is 0 and any unlisted field is value-initialised.
ZORAZ_STATUS Status(LONG mode, BYTE a, LONG video, LONG control, LONG b, BYTE f17, BYTE f16, BYTE active,
                    BYTE lock, BYTE f00, BYTE f01)
{
    ZORAZ_STATUS s{};
    s.mode = mode;
    s.stateBitsA = a;
    s.videoChannel = video;
    s.controlChannel = control;
    s.stateFieldB = b;
    s.flag1_7 = f17;
    s.flag1_6 = f16;
    s.robotActive = active;
    s.armLocked = lock;
    s.flag0_0 = f00;
    s.flag0_1 = f01;
    s.readFailed = 0;
    return s;
}

// `report` is the text handed to sim.SetStatus, and `expected` is what ReadStatus must decode it
// to.
struct DecodeCase {
    const char* report;
    ZORAZ_STATUS expected;
};

//                                                mode A  vid ctl B  f17 f16 act lock f00 f01
const DecodeCase kDecodeCases[] = {
    {"00 01 41 00", Status(3, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0)},
    {"00 01 01 00", Status(0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0)},  // robot-active clear: no mode
    {"00 0E 00 00", Status(0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0)},
    {"00 0D 42 00", Status(1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0)},
    {"00 0E 43 00", Status(2, 0, 0, 2, 1, 0, 0, 1, 0, 0, 0)},
    {"00 02 40 00", Status(4, 0, 0, 3, 1, 0, 0, 1, 0, 0, 0)},
    {"00 0A 50 00", Status(4, 0, 1, 3, 1, 0, 0, 1, 0, 0, 0)},
    {"00 03 61 00", Status(5, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0)},
    {"00 05 41 00", Status(6, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0)},
    {"00 04 41 00", Status(7, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0)},
    {"00 06 41 00", Status(0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0)},  // code 6 means no mode
    {"00 0F 41 00", Status(0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0)},  // nor does an unlisted code
    {"00 11 45 00", Status(3, 1, 0, 0, 2, 0, 0, 1, 0, 0, 0)},
    {"00 21 49 00", Status(3, 2, 0, 0, 3, 0, 0, 1, 0, 0, 0)},
    {"03 F1 7D FF", Status(3, 3, 1, 0, 3, 1, 1, 1, 1, 1, 1)},
    {"01 82 42 00", Status(4, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0)},
    {"02 42 42 00", Status(4, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1)},
};

class StatusTest : public LinkTest {};

TEST_F(StatusTest, DecodesEveryFieldOfTheReport)
{
    // Each test asserts that the simulator runs before loading the link, so a failed start shows
    // its own error rather than a link failure.
    zoraz::test::RobotSimulator sim;
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    // Each row replaces the simulator's status before the read, so the rows do not depend on one
    // another.
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.report);
        ASSERT_TRUE(sim.SetStatus(c.report));
        ZORAZ_STATUS status;
        std::memset(&status, 0xAB, sizeof status);  // every field must be written
        EXPECT_EQ(device_->ReadStatus(&status), S_OK);
        EXPECT_EQ(Describe(status), Describe(c.expected));
    }
}

TEST_F(StatusTest, SimulatedStatesReadBackAsTheirModes)
{
    struct StateCase {
        const char* state;
        LONG mode;
        BYTE active;
    };
    const StateCase cases[] = {
        {"off", 0, 0},    {"standby", 2, 1}, {"initialising", 1, 1}, {"monitor", 4, 1},
        {"remote", 3, 1}, {"auto", 5, 1},    {"sentry", 7, 1},       {"greet", 6, 1},
    };
    // stuck-init keeps the "initialising" state from moving on while it is read.
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithFault("stuck-init"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(sim.SetState(c.state));
        ZORAZ_STATUS status{};
        EXPECT_EQ(device_->ReadStatus(&status), S_OK);
        // Off reads as mode 0 with robotActive clear; every other state reads as active with its
        // own mode number.
        EXPECT_EQ(LONG{status.mode}, c.mode);
        EXPECT_EQ(status.robotActive, c.active);
        EXPECT_EQ(LONG{status.controlChannel}, 0);  // reported even when the robot is off
        EXPECT_EQ(status.readFailed, 0);
    }
}

TEST_F(StatusTest, PowerOnInitialisesThenReportsMonitorAndPowerOffStandby)
{
    // stuck-init holds the robot in Initialising, so the first read finds it there however long
    // initialising takes; clearing the fault lets the next read find Monitor.
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("standby").WithFault("stuck-init"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    ZORAZ_STATUS status{};
    EXPECT_EQ(device_->SetPower(1), S_OK);
    EXPECT_EQ(device_->ReadStatus(&status), S_OK);
    EXPECT_EQ(LONG{status.mode}, ZORAZ_MODE_INITIALIZING);
    EXPECT_EQ(device_->SetPower(1), S_OK);  // repeated while it initialises, as bring-up does
    ASSERT_TRUE(sim.Fault("stuck-init", false));
    EXPECT_EQ(device_->ReadStatus(&status), S_OK);
    EXPECT_EQ(LONG{status.mode}, ZORAZ_MODE_MONITOR);
    EXPECT_EQ(device_->SetPower(0), S_OK);
    EXPECT_EQ(device_->ReadStatus(&status), S_OK);
    EXPECT_EQ(LONG{status.mode}, ZORAZ_MODE_STANDBY);
}

TEST_F(StatusTest, ConfirmedSettingsShowInTheStatus)
{
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("monitor"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    EXPECT_EQ(device_->SetMode(ZORAZ_MODE_REMOTE), S_OK);
    EXPECT_EQ(device_->SetVideoChannel(1), S_OK);
    EXPECT_EQ(device_->SetControlChannel(2), S_OK);
    EXPECT_EQ(device_->SetArmLock(1), S_OK);
    ZORAZ_STATUS status{};
    EXPECT_EQ(device_->ReadStatus(&status), S_OK);
    // Mode 3 with video 1, control 2 and arm lock set: the four settings just sent, all confirmed
    // by this read.
    EXPECT_EQ(Describe(status), Describe(Status(3, 0, 1, 2, 1, 0, 0, 1, 1, 0, 0)));

    // Mode 8 is taken and reported back as Monitor.
    EXPECT_EQ(device_->SetMode(ZORAZ_MODE_MONITOR_ALT), S_OK);
    EXPECT_EQ(device_->ReadStatus(&status), S_OK);
    EXPECT_EQ(LONG{status.mode}, ZORAZ_MODE_MONITOR);

    // A robot that refuses settings keeps reporting the old values.
    ASSERT_TRUE(sim.Fault("refuse-settings", true));
    // The link still returns S_OK for refused settings; the refusal shows only in the status,
    // where mode and arm lock keep their earlier values.
    EXPECT_EQ(device_->SetMode(ZORAZ_MODE_AUTO), S_OK);
    EXPECT_EQ(device_->SetArmLock(0), S_OK);
    EXPECT_EQ(device_->ReadStatus(&status), S_OK);
    EXPECT_EQ(LONG{status.mode}, ZORAZ_MODE_MONITOR);
    EXPECT_EQ(status.armLocked, 1);
}

TEST_F(StatusTest, LostLinkReportsNoModeAndNoControlChannel)
{
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("remote").WithFault("link-lost"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    ZORAZ_STATUS status{};
    // A lost link still answers the read, so the call succeeds with readFailed 0, yet the answer
    // gives no mode, an inactive robot and control channel 3.
    EXPECT_EQ(device_->ReadStatus(&status), S_OK);
    EXPECT_EQ(LONG{status.mode}, ZORAZ_MODE_NONE);
    EXPECT_EQ(status.robotActive, 0);
    EXPECT_EQ(LONG{status.controlChannel}, 3);
    EXPECT_EQ(status.readFailed, 0);
}

TEST_F(StatusTest, FailedReadSetsTheFailureFlagsAndKeepsTheRest)
{
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    ASSERT_TRUE(sim.SetStatus("00 01 71 00"));
    ZORAZ_STATUS status{};
    ASSERT_EQ(device_->ReadStatus(&status), S_OK);
    const ZORAZ_STATUS before = status;

    ASSERT_TRUE(sim.Fault("silent", true));
    // A failed read sets flag0_0, flag0_1 and readFailed to 1 and leaves every other field as the
    // previous read left it, which is why the same struct is passed again.
    EXPECT_EQ(device_->ReadStatus(&status), E_FAIL);
    ZORAZ_STATUS expected = before;
    expected.flag0_0 = expected.flag0_1 = expected.readFailed = 1;
    EXPECT_EQ(Describe(status), Describe(expected));
    EXPECT_EQ(device_->ReadStatus(nullptr), E_FAIL);

    // The robot answers again: the same link reads again, no late answer is mistaken for it.
    ASSERT_TRUE(sim.Fault("silent", false));
    // A report different from the one read before, so reading Monitor shows a fresh answer.
    ASSERT_TRUE(sim.SetStatus("00 02 42 00"));
    EXPECT_EQ(device_->ReadStatus(&status), S_OK);
    EXPECT_EQ(LONG{status.mode}, ZORAZ_MODE_MONITOR);
    EXPECT_EQ(status.readFailed, 0);
}

}  // namespace
}  // namespace controltest
