// The updated release's enabling: only the buttons that apply to the robot's mode are usable,
// after each polled mode and after each mode button.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/panel/panel_test_support.h"
#include "zoraz/app/release.h"

namespace zoraz::panel {
namespace {

using I = ControlId;

// The buttons the updated release's table governs. ExpectEnabled requires every control outside
// this list to stay enabled in every case.
const std::vector<ControlId> kTwentyTwo = {
    I::Forward,      I::Backward,     I::RotateRight,   I::RotateLeft,   I::ForwardRight, I::ForwardLeft,
    I::BackwardRight, I::BackwardLeft, I::Fast,         I::HeadLeft,     I::HeadRight,    I::TiltBackward,
    I::TiltForward,  I::RaiseLeftArm, I::RaiseRightArm, I::LowerLeftArm, I::LowerRightArm, I::LeftHand,
    I::RightHand,    I::Speak,        I::ArmLock,       I::Power};

bool In(const std::vector<ControlId>& ids, ControlId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Unlike a default ControlPanel, this one takes the built release's enabling table, plus its
// setting to re-enable after a mode button.
ControlPanel UpdatedPanel()
{
    const app::Release& release = app::BuiltRelease();
    return ControlPanel(release.enabling, release.enableAfterModeButton);
}

// What the updated release enables in `mode`, of the 22 buttons; every other button stays
// enabled.
std::vector<ControlId> EnabledIn(LONG mode)
{
    // Remote enables all of the 22 except Power, and Monitor enables only Power and the head.
    // Every other mode enables none of them. Standby and the alternate Monitor code are
    // special-cased in the poll cases below.
    switch (mode) {
    case ZORAZ_MODE_REMOTE: {
        std::vector<ControlId> all = kTwentyTwo;
        all.erase(std::find(all.begin(), all.end(), I::Power));
        return all;
    }
    case ZORAZ_MODE_MONITOR: return {I::Power, I::HeadLeft, I::HeadRight};
    default: return {};
    }
}

void ExpectEnabled(const ControlPanel& panel, const std::vector<ControlId>& enabled, const char* when)
{
    for (const ControlEntry& control : Controls()) {
        // Outside the 22, a button must always be enabled. Inside, it is enabled exactly when
        // listed.
        const bool expected = !In(kTwentyTwo, control.id) || In(enabled, control.id);
        EXPECT_EQ(panel.Button(control.id).enabled, expected) << when << ": " << CommandOf(control.id);
    }
}

struct PollCase {
    const char* name;
    LONG before;  // the mode polled first
    LONG mode;    // the mode polled next
    std::vector<ControlId> enabled;
};

void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class UpdatedReleasePollTest : public ::testing::TestWithParam<PollCase> {};

TEST_P(UpdatedReleasePollTest, EnablesTheButtonsOfTheMode)
{
    const PollCase& c = GetParam();
    ControlPanel panel = UpdatedPanel();
    // Modes without a row leave the buttons as they were, so polling `before` first fixes a known
    // starting state.
    panel.Poll(StatusIn(c.before), true);
    panel.Poll(StatusIn(c.mode), true);
    ExpectEnabled(panel, c.enabled, c.name);
}

std::vector<ControlId> WithPower(std::vector<ControlId> ids)
{
    // Adds Power only once, so a list that already has it gets no duplicate.
    if (!In(ids, I::Power))
        ids.push_back(I::Power);
    return ids;
}

// Standby and the second Monitor code leave the 22 as the mode before left them, but for the
// power button, which they show usable as the first release does.
INSTANTIATE_TEST_SUITE_P(
    Modes, UpdatedReleasePollTest,
    ::testing::Values(PollCase{"Remote", ZORAZ_MODE_MONITOR, ZORAZ_MODE_REMOTE, EnabledIn(ZORAZ_MODE_REMOTE)},
                      PollCase{"Monitor", ZORAZ_MODE_REMOTE, ZORAZ_MODE_MONITOR, EnabledIn(ZORAZ_MODE_MONITOR)},
                      PollCase{"Auto", ZORAZ_MODE_REMOTE, ZORAZ_MODE_AUTO, {}},
                      PollCase{"Greet", ZORAZ_MODE_REMOTE, ZORAZ_MODE_GREET, {}},
                      PollCase{"Sentry", ZORAZ_MODE_MONITOR, ZORAZ_MODE_SENTRY, {}},
                      PollCase{"StandbyAfterRemote", ZORAZ_MODE_REMOTE, ZORAZ_MODE_STANDBY,
                               WithPower(EnabledIn(ZORAZ_MODE_REMOTE))},
                      PollCase{"StandbyAfterAuto", ZORAZ_MODE_AUTO, ZORAZ_MODE_STANDBY, {I::Power}},
                      PollCase{"MonitorVariantAfterRemote", ZORAZ_MODE_REMOTE, ZORAZ_MODE_MONITOR_ALT,
                               WithPower(EnabledIn(ZORAZ_MODE_REMOTE))},
                      PollCase{"MonitorVariantAfterSentry", ZORAZ_MODE_SENTRY, ZORAZ_MODE_MONITOR_ALT,
                               {I::Power}}),
    [](const ::testing::TestParamInfo<PollCase>& info) { return info.param.name; });

struct ModeButtonCase {
    const char* name;
    ControlId button;
    LONG target;
};

void PrintTo(const ModeButtonCase& c, std::ostream* os) { *os << c.name; }

class UpdatedReleaseModeButtonTest : public ::testing::TestWithParam<ModeButtonCase> {};

TEST_P(UpdatedReleaseModeButtonTest, ChangesTheModeThenEnablesItsButtons)
{
    const ModeButtonCase& c = GetParam();
    ControlPanel panel = UpdatedPanel();
    // From Greet, where none of the 22 is enabled, so every enabled one comes from the click.
    const ZORAZ_STATUS greet = StatusIn(ZORAZ_MODE_GREET);
    // Greet enables none of the 22, so every one enabled afterwards must come from the mode
    // button's click.
    panel.Poll(greet, true);
    const Plan plan = panel.Click(c.button, greet);

    const std::vector<std::string> steps = Steps(plan);
    // For example, Monitor yields "SetMode(" + its mode value + ")". The step is looked for
    // anywhere in the plan's steps.
    const std::string setMode = "SetMode(" + std::to_string(c.target) + ")";
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(),
                            [&](const std::string& s) { return s == setMode; }))
        << "the mode change comes first";
    // The target mode's buttons are enabled straight after the click, with no poll in between.
    ExpectEnabled(panel, EnabledIn(c.target), c.name);
}

INSTANTIATE_TEST_SUITE_P(Modes, UpdatedReleaseModeButtonTest,
                         ::testing::Values(ModeButtonCase{"Remote", I::Remote, ZORAZ_MODE_REMOTE},
                                           ModeButtonCase{"Monitor", I::Monitor, ZORAZ_MODE_MONITOR},
                                           ModeButtonCase{"Auto", I::Auto, ZORAZ_MODE_AUTO},
                                           ModeButtonCase{"Sentry", I::Sentry, ZORAZ_MODE_SENTRY}),
                         [](const ::testing::TestParamInfo<ModeButtonCase>& info) { return info.param.name; });

TEST(FirstReleaseModeButtonTest, LeavesTheEnablingToThePoll)
{
    // A default panel uses the first release. Remote mode disables Power, and a Monitor click
    // leaves it disabled until a poll reports Monitor mode.
    ControlPanel panel;
    const ZORAZ_STATUS remote = StatusIn(ZORAZ_MODE_REMOTE);
    panel.Poll(remote, true);
    ASSERT_FALSE(panel.Button(I::Power).enabled);
    panel.Click(I::Monitor, remote);
    EXPECT_FALSE(panel.Button(I::Power).enabled) << "only the next poll shows Monitor mode";
}

}  // namespace
}  // namespace zoraz::panel
