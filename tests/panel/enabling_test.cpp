// Every robot mode against every button: which buttons move the robot, which spring back,
// and which the mode enables.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/panel/panel_test_support.h"

namespace zoraz::panel {
namespace {

using I = ControlId;

bool In(const std::vector<ControlId>& ids, ControlId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// What a click on a released button does in a mode.
enum class Outcome {
    Acts,         // the plan has steps: commands, waits, the menu
    SpringsBack,  // nothing happens and the button shows released again
    Holds,        // nothing happens and the button stays pressed
};

const char* Name(Outcome o)
{
    switch (o) {
    case Outcome::Acts: return "acts";
    case Outcome::SpringsBack: return "springs back";
    case Outcome::Holds: return "holds";
    }
    return "?";
}

Outcome ClickOn(ControlPanel& panel, ControlId id, const ZORAZ_STATUS& status)
{
    const Plan plan = panel.Click(id, status);
    if (!Steps(plan).empty())
        return Outcome::Acts;
    return panel.Button(id).checked ? Outcome::Holds : Outcome::SpringsBack;
}

const std::vector<ControlId> kMotors = {I::Forward,      I::Backward,      I::RotateRight,  I::RotateLeft,
                                        I::ForwardRight, I::ForwardLeft,   I::BackwardRight, I::BackwardLeft,
                                        I::Fast,         I::TiltBackward,  I::TiltForward,  I::LeftHand,
                                        I::RightHand,    I::RaiseLeftArm,  I::RaiseRightArm, I::LowerLeftArm,
                                        I::LowerRightArm};
const std::vector<ControlId> kHead = {I::HeadLeft, I::HeadRight};

std::vector<ControlId> Plus(std::vector<ControlId> a, const std::vector<ControlId>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct AllowCase {
    const char* name;
    LONG mode;
    bool armLocked;
    std::vector<ControlId> springBack;  // every other button acts, but for `holds`
    std::vector<ControlId> holds;
};

void PrintTo(const AllowCase& c, std::ostream* os) { *os << c.name; }

class ModeAllowsTest : public ::testing::TestWithParam<AllowCase> {};

TEST_P(ModeAllowsTest, EveryButton)
{
    const AllowCase& c = GetParam();
    ZORAZ_STATUS status = StatusIn(c.mode);
    status.armLocked = c.armLocked ? 1 : 0;
    for (const ControlEntry& control : Controls()) {
        ControlPanel panel;  // fresh: released buttons, no walk, robot on
        const Outcome expected = In(c.springBack, control.id) ? Outcome::SpringsBack
                                 : In(c.holds, control.id)    ? Outcome::Holds
                                                              : Outcome::Acts;
        EXPECT_STREQ(Name(ClickOn(panel, control.id, status)), Name(expected)) << CommandOf(control.id);
    }
}

// Outside Remote mode the arm lock keeps the click until the poll shows the robot's lock;
// "Fast" with no walk waits for one.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeAllowsTest,
    ::testing::Values(
        AllowCase{"NoRobot", ZORAZ_MODE_NONE, false, Plus(kMotors, kHead), {I::ArmLock}},
        AllowCase{"Initialising", ZORAZ_MODE_INITIALIZING, false, Plus(kMotors, kHead), {I::ArmLock}},
        AllowCase{"Standby", ZORAZ_MODE_STANDBY, false, Plus(kMotors, kHead), {I::ArmLock}},
        AllowCase{"Remote", ZORAZ_MODE_REMOTE, false, {}, {I::Fast}},
        AllowCase{"RemoteArmLocked", ZORAZ_MODE_REMOTE, true,
                  {I::LeftHand, I::RightHand, I::RaiseLeftArm, I::RaiseRightArm, I::LowerLeftArm, I::LowerRightArm},
                  {I::Fast}},
        AllowCase{"Monitor", ZORAZ_MODE_MONITOR, false, kMotors, {I::ArmLock}},
        AllowCase{"Auto", ZORAZ_MODE_AUTO, false, Plus(kMotors, kHead), {I::ArmLock}},
        AllowCase{"Greet", ZORAZ_MODE_GREET, false, Plus(kMotors, kHead), {I::ArmLock}},
        AllowCase{"Sentry", ZORAZ_MODE_SENTRY, false, Plus(kMotors, kHead), {I::ArmLock}},
        AllowCase{"MonitorVariant", ZORAZ_MODE_MONITOR_ALT, false, Plus(kMotors, kHead), {I::ArmLock}},
        AllowCase{"Unknown", 9, false, Plus(kMotors, kHead), {I::ArmLock}}),
    [](const ::testing::TestParamInfo<AllowCase>& info) { return info.param.name; });

struct EnablingCase {
    const char* name;
    LONG mode;
    bool powerEnabled;  // every other button stays enabled
};

void PrintTo(const EnablingCase& c, std::ostream* os) { *os << c.name; }

class ModeEnablesTest : public ::testing::TestWithParam<EnablingCase> {};

TEST_P(ModeEnablesTest, EveryButtonAfterThePoll)
{
    const EnablingCase& c = GetParam();
    ControlPanel panel;
    panel.Poll(StatusIn(ZORAZ_MODE_REMOTE), true);  // the power button starts disabled
    panel.Poll(StatusIn(c.mode), true);
    for (const ControlEntry& control : Controls()) {
        const bool expected = control.id == I::Power ? c.powerEnabled : true;
        EXPECT_EQ(panel.Button(control.id).enabled, expected) << CommandOf(control.id);
    }
}

// Only the power button follows the mode: usable in standby and Monitor mode; modes that show
// nothing leave it as it was.
INSTANTIATE_TEST_SUITE_P(Modes, ModeEnablesTest,
                         ::testing::Values(EnablingCase{"NoRobot", ZORAZ_MODE_NONE, false},
                                           EnablingCase{"Initialising", ZORAZ_MODE_INITIALIZING, false},
                                           EnablingCase{"Standby", ZORAZ_MODE_STANDBY, true},
                                           EnablingCase{"Remote", ZORAZ_MODE_REMOTE, false},
                                           EnablingCase{"Monitor", ZORAZ_MODE_MONITOR, true},
                                           EnablingCase{"Auto", ZORAZ_MODE_AUTO, false},
                                           EnablingCase{"Greet", ZORAZ_MODE_GREET, false},
                                           EnablingCase{"Sentry", ZORAZ_MODE_SENTRY, false},
                                           EnablingCase{"MonitorVariant", ZORAZ_MODE_MONITOR_ALT, true},
                                           EnablingCase{"Unknown", 9, false}),
                         [](const ::testing::TestParamInfo<EnablingCase>& info) { return info.param.name; });

TEST(ModeEnablingTest, AnotherTableDecidesItsOwnButtonsAndLeavesTheRestAlone)
{
    // A table such as a later release may bring: the head in Remote and Monitor mode, the
    // pad's forward arrow in Remote mode only, nothing in Auto; other modes leave them alone.
    static constexpr ControlId concerned[] = {I::Forward, I::HeadLeft, I::HeadRight};
    static constexpr ControlId remote[] = {I::Forward, I::HeadLeft, I::HeadRight};
    static constexpr ControlId monitor[] = {I::HeadLeft, I::HeadRight};
    static constexpr EnablingRow rows[] = {
        {ZORAZ_MODE_REMOTE, remote}, {ZORAZ_MODE_MONITOR, monitor}, {ZORAZ_MODE_AUTO, {}}};
    static constexpr ModeEnabling table[] = {{concerned, rows}};
    ControlPanel panel(table);

    panel.Poll(StatusIn(ZORAZ_MODE_MONITOR), true);
    EXPECT_FALSE(panel.Button(I::Forward).enabled);
    EXPECT_TRUE(panel.Button(I::HeadLeft).enabled);
    EXPECT_TRUE(panel.Button(I::Power).enabled) << "not in this table: left alone";
    panel.Poll(StatusIn(ZORAZ_MODE_AUTO), true);
    EXPECT_FALSE(panel.Button(I::HeadRight).enabled);
    panel.Poll(StatusIn(ZORAZ_MODE_STANDBY), true);
    EXPECT_FALSE(panel.Button(I::HeadRight).enabled) << "no row for standby: unchanged";
    panel.Poll(StatusIn(ZORAZ_MODE_REMOTE), true);
    for (ControlId id : concerned)
        EXPECT_TRUE(panel.Button(id).enabled) << CommandOf(id);
}

TEST(ModeEnablingTest, EnablingChangesAreShownInThePlan)
{
    ControlPanel panel;
    const Plan plan = panel.Poll(StatusIn(ZORAZ_MODE_AUTO), true);
    const std::vector<std::string> lines = Describe(plan);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("1104 off disabled"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("1082 on"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace zoraz::panel
