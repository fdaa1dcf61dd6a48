// The exact command reports the robot receives for each IZorazDevice call, refused arguments
// that send nothing, and the motor and hand shadows across calls and failed writes.
#include <functional>

#include "tests/control/link_fixture.h"

namespace controltest {
namespace {

using Calls = std::function<std::vector<HRESULT>(IZorazDevice*)>;

// One scenario: the calls run on the device, one expected HRESULT per call in call order, and
// every report the simulator logged in order. An empty bytes list means nothing reached the robot.
struct BytesCase {
    const char* name;
    Calls calls;
    std::vector<HRESULT> results;
    std::vector<std::string> bytes;  // as the robot received them, in order
};

// The cases run in this order against one simulator.
const BytesCase kBytesCases[] = {
    {"fast forward", [](IZorazDevice* d) { return std::vector{d->Move(1, 0)}; }, {S_OK}, {"03 10 00 00"}},
    {"backward-left normal", [](IZorazDevice* d) { return std::vector{d->Move(8, 1)}; }, {S_OK}, {"03 07 00 00"}},
    {"stop ignores direction",
     [](IZorazDevice* d) { return std::vector{d->Move(3, 2), d->Move(0, 2), d->Move(42, 2)}; },
     {S_OK, S_OK, S_OK},
     {"03 F0 00 00", "03 F0 00 00", "03 F0 00 00"}},
    {"every direction at normal speed",
     [](IZorazDevice* d) {
         // Direction 0 with a moving speed is refused (see the refused case), so the loop covers
         // 1..8. That gives eight results that line up with the eight expected reports.
         std::vector<HRESULT> r;
         for (LONG dir = 1; dir <= 8; ++dir)
             r.push_back(d->Move(dir, 1));
         return r;
     },
     std::vector<HRESULT>(8, S_OK),
     {"03 00 00 00", "03 01 00 00", "03 02 00 00", "03 03 00 00", "03 04 00 00", "03 05 00 00", "03 06 00 00",
      "03 07 00 00"}},
    {"arm shadow",
     [](IZorazDevice* d) { return std::vector{d->MoveArm(0, 0), d->MoveArm(1, 1), d->MoveArm(0, 4)}; },
     {S_OK, S_OK, S_OK},
     {"04 03 00 00", "04 07 00 00", "04 04 00 00"}},
    {"head then body keep each other",
     [](IZorazDevice* d) { return std::vector{d->SetLeftRightMotor(0, 1), d->SetForwardBackwardMotor(2)}; },
     {S_OK, S_OK},
     {"04 30 00 00", "04 F0 00 00"}},
    {"head right, body backward for any other action, stops",
     [](IZorazDevice* d) {
         // Actions 3 and 7 expect the same report, so values other than the ones tested elsewhere
         // collapse to one report. The last call on each motor is compared against what the
         // previous calls left in the shadow.
         return std::vector{d->SetLeftRightMotor(1, 1), d->SetForwardBackwardMotor(3), d->SetForwardBackwardMotor(7),
                            d->SetLeftRightMotor(1, 0), d->SetForwardBackwardMotor(4)};
     },
     {S_OK, S_OK, S_OK, S_OK, S_OK},
     {"04 10 00 00", "04 50 00 00", "04 50 00 00", "04 40 00 00", "04 00 00 00"}},
    {"right arm raise on a fresh link switches the rest off",
     [](IZorazDevice* d) { return std::vector{d->MoveArm(5, 0)}; }, {S_OK}, {"04 0C 00 00"}},
    {"hands",
     [](IZorazDevice* d) { return std::vector{d->SetHand(1, 1), d->SetHand(0, 1), d->SetHand(1, 0)}; },
     {S_OK, S_OK, S_OK},
     {"05 02 00 00", "05 03 00 00", "05 01 00 00"}},
    {"modes",
     [](IZorazDevice* d) {
         // Modes 0, 1 and 9 are refused below, so 2..8 is the whole accepted range. The unsorted
         // order means each report is tied to its argument and not to its position.
         return std::vector{d->SetMode(7), d->SetMode(2), d->SetMode(3), d->SetMode(4),
                            d->SetMode(5), d->SetMode(6), d->SetMode(8)};
     },
     std::vector<HRESULT>(7, S_OK),
     {"01 04 00 00", "01 0E 00 00", "01 01 00 00", "01 02 00 00", "01 03 00 00", "01 05 00 00", "01 0A 00 00"}},
    {"power, arm lock, video",
     [](IZorazDevice* d) {
         // Each setter is called with two arguments so both of its reports are checked. The
         // expected arm-lock reports run opposite to their arguments.
         return std::vector{d->SetPower(5), d->SetPower(0), d->SetArmLock(1), d->SetArmLock(0), d->SetVideo(0),
                            d->SetVideo(-1)};
     },
     std::vector<HRESULT>(6, S_OK),
     {"90 01 00 00", "90 00 00 00", "10 00 00 00", "10 01 00 00", "13 01 00 00", "13 00 00 00"}},
    {"speaker settings",
     [](IZorazDevice* d) {
         // 0..5 is the whole accepted speaker range; 6 and -1 appear in the refused case.
         std::vector<HRESULT> r;
         for (LONG s = 0; s <= 5; ++s)
             r.push_back(d->SetSpeaker(s));
         return r;
     },
     std::vector<HRESULT>(6, S_OK),
     {"15 01 00 00", "15 10 00 00", "15 20 00 00", "15 30 00 00", "15 40 00 00", "15 50 00 00"}},
    {"channels and light",
     [](IZorazDevice* d) {
         // Video channels 0..1 and control channels 0..2 are accepted; the next value up and -1
         // are refused below.
         return std::vector{d->SetVideoChannel(0), d->SetVideoChannel(1), d->SetControlChannel(0),
                            d->SetControlChannel(1), d->SetControlChannel(2), d->ChangeLight()};
     },
     std::vector<HRESULT>(6, S_OK),
     {"14 00 00 00", "14 01 00 00", "16 01 00 00", "16 02 00 00", "16 03 00 00", "11 00 00 00"}},
    {"refused arguments send nothing",
     [](IZorazDevice* d) {
         // Sixteen calls, sixteen results. Only SetMode(0) yields E_INVALIDARG; every other
         // refusal is E_FAIL. None of them writes anything.
         return std::vector{d->Move(0, 1),          d->Move(9, 0),         d->Move(-1, 1),
                            d->MoveArm(0, 2),       d->MoveArm(1, 3),      d->MoveArm(0, -1),
                            d->SetMode(0),          d->SetMode(1),         d->SetMode(9),
                            d->SetMode(-3),         d->SetVideoChannel(2), d->SetVideoChannel(-1),
                            d->SetControlChannel(3), d->SetControlChannel(-1), d->SetSpeaker(6),
                            d->SetSpeaker(-1)};
     },
     {E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_INVALIDARG, E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL,
      E_FAIL, E_FAIL, E_FAIL},
     {}},
    {"a refused arm action leaves the shadow",
     [](IZorazDevice* d) { return std::vector{d->MoveArm(0, 1), d->MoveArm(1, 2), d->MoveArm(1, 0)}; },
     {S_OK, E_FAIL, S_OK},
     {"04 01 00 00", "04 0D 00 00"}},
};

// The subclass only gives these tests their own suite name.
class CommandBytesTest : public LinkTest {};

TEST_F(CommandBytesTest, EachCallWritesItsReport)
{
    // The simulator must be running before LoadLink, which fails with E_FAIL when no robot is
    // found.
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    for (const BytesCase& c : kBytesCases) {
        SCOPED_TRACE(c.name);
        // ReloadLink keeps shadow state from one case out of the next, so the arm shadow set in
        // one case cannot change another case's expected bytes.
        ReloadLink();  // shadows start at zero for each case
        // Clearing the log makes LoggedBytes hold only this case's reports.
        ASSERT_TRUE(sim.ClearLog());
        EXPECT_EQ(c.calls(device_.Get()), c.results);
        EXPECT_EQ(sim.LoggedBytes(), c.bytes);
    }
}

// Only successful writes may update the motor and hand shadows.
TEST_F(CommandBytesTest, ShadowsStayAsTheyWereWhenAWriteFails)
{
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);

    EXPECT_EQ(device_->MoveArm(0, 0), S_OK);   // motors 0x03
    EXPECT_EQ(device_->SetHand(0, 1), S_OK);   // hands 0x01
    // While the fault is on, all three following writes fail.
    ASSERT_TRUE(sim.Fault("short-write", true));
    EXPECT_EQ(device_->MoveArm(1, 1), E_FAIL);  // the robot takes 2 of 4 bytes
    EXPECT_EQ(device_->SetHand(1, 1), E_FAIL);
    EXPECT_EQ(device_->SetForwardBackwardMotor(2), E_FAIL);
    ASSERT_TRUE(sim.Fault("short-write", false));
    EXPECT_EQ(device_->SetLeftRightMotor(0, 1), S_OK);
    EXPECT_EQ(device_->SetHand(1, 0), S_OK);

    const std::vector<zoraz::test::SimCommand> log = sim.Log();
    // Failed writes are still logged. Index 0 is MoveArm, 1 is SetHand, 2 to 4 are the three short
    // writes, 5 is SetLeftRightMotor and 6 is SetHand.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[2].bytes, "04 07 00 00");
    EXPECT_EQ(log[2].outcome, "short");
    // Merged with 0x03 and 0x01, not with what the failed writes would have left.
    EXPECT_EQ(log[5].bytes, "04 33 00 00");
    EXPECT_EQ(log[6].bytes, "05 01 00 00");
    // The simulator's motor state ends as the last successful motor report.
    EXPECT_EQ(sim.State().motors, 0x33);
}

TEST_F(CommandBytesTest, SimulatorPrintsEachReportWithItsMeaning)
{
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    EXPECT_EQ(device_->Move(1, 1), S_OK);
    EXPECT_EQ(device_->SetPower(0), S_OK);
    ASSERT_EQ(sim.LoggedBytes().size(), 2u);  // both handled before the output is read
    const std::string output = sim.Output();
    // The newlines on both sides make each match a whole output line.
    EXPECT_NE(output.find("\n03 00 00 00  Move forward, normal speed\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\n90 00 00 00  Power off\n"), std::string::npos) << output;
    // SetPower(0) is what moves the simulator out of the remote state.
    EXPECT_NE(output.find("state: remote -> standby"), std::string::npos) << output;
}

}  // namespace
}  // namespace controltest
