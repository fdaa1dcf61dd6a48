// The motor rules as sequences of clicks and keys: walking and its speed, the partner buttons
// that release each other, and the arms and hands under the arm lock.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/panel/panel_test_support.h"

namespace zoraz::panel {
namespace {

using I = ControlId;
using Lines = std::vector<std::string>;

// A step: a click on a control, or (negative) its command as an accelerator key sends it,
// without flipping the control.
struct SequenceCase {
    const char* name;
    LONG mode;
    bool armLocked;
    // Each entry is a control's command number, so that the sign can carry the kind of step:
    // positive for a click, negative for the accelerator key. Click() and Key() below build them.
    std::vector<int> steps;
    // Every non-Show step of every plan, in order across the whole sequence.
    Lines sent;
    // Only the listed controls are checked as pressed or released. The lit list, by contrast, is
    // compared against every control.
    std::vector<ControlId> pressed;
    std::vector<ControlId> released;
    std::vector<ControlId> lit;  // showing the pressed picture
    // CurrentWalk() after the last step, 0 when no walk is running. In these cases it equals the
    // first Move argument of the running walk, e.g. 3 after RotateRight.
    LONG walk;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class MotorRulesTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(MotorRulesTest, SendsAndShows)
{
    const SequenceCase& c = GetParam();
    ZORAZ_STATUS status = StatusIn(c.mode);
    status.armLocked = c.armLocked ? 1 : 0;
    ControlPanel panel;
    Lines sent;
    for (int step : c.steps) {
        // Command numbers are positive, so negating undoes Key(). For example, Key(I::Forward)
        // yields -CommandOf(Forward), which maps back to Forward but goes through Command().
        const ControlId id = static_cast<ControlId>(step > 0 ? step : -step);
        // Click flips the button and then plans. Command plans as the accelerator does and leaves
        // the button unflipped, which is why two Forward keys still end released.
        const Plan plan = step > 0 ? panel.Click(id, status) : panel.Command(id, status);
        for (const std::string& line : Steps(plan))
            sent.push_back(line);
    }
    EXPECT_EQ(sent, c.sent);
    for (ControlId id : c.pressed)
        EXPECT_TRUE(panel.Button(id).checked) << CommandOf(id);
    for (ControlId id : c.released)
        EXPECT_FALSE(panel.Button(id).checked) << CommandOf(id);
    // Every control is checked, so a picture lit by mistake on any button fails the case, not only
    // the listed ones.
    for (const ControlEntry& control : Controls()) {
        const bool lit = std::find(c.lit.begin(), c.lit.end(), control.id) != c.lit.end();
        EXPECT_EQ(panel.Button(control.id).lit, lit) << CommandOf(control.id);
    }
    EXPECT_EQ(panel.CurrentWalk(), c.walk);
}

constexpr int Click(ControlId id) { return CommandOf(id); }
constexpr int Key(ControlId id) { return -CommandOf(id); }

constexpr LONG kRemote = ZORAZ_MODE_REMOTE;

// The walk rules as these cases fix them. A second click on the running direction sends its stop
// form (second argument 2) and releases it. Another direction releases the first and moves on with
// no stop in between. Fast alone sends nothing but stays pressed and unlit. With a walk running,
// toggling Fast resends it with second argument 0, then 1. The keypad key resends at the current
// speed without flipping Fast. Outside Remote mode the pad sends nothing and ends released.
INSTANTIATE_TEST_SUITE_P(
    Walk, MotorRulesTest,
    ::testing::Values(
        SequenceCase{"ForwardWalks", kRemote, false, {Click(I::Forward)}, {"Move(1, 1)"}, {I::Forward}, {}, {I::Forward}, 1},
        SequenceCase{"SameButtonTwiceStops", kRemote, false, {Click(I::Forward), Click(I::Forward)},
                     {"Move(1, 1)", "Move(1, 2)"}, {}, {I::Forward}, {}, 0},
        SequenceCase{"OtherButtonTurnsWithoutStop", kRemote, false, {Click(I::Forward), Click(I::RotateRight)},
                     {"Move(1, 1)", "Move(3, 1)"}, {I::RotateRight}, {I::Forward}, {I::RotateRight}, 3},
        SequenceCase{"EveryDirection", kRemote, false,
                     {Click(I::ForwardRight), Click(I::ForwardLeft), Click(I::BackwardRight), Click(I::BackwardLeft),
                      Click(I::RotateLeft), Click(I::Backward)},
                     {"Move(5, 1)", "Move(6, 1)", "Move(7, 1)", "Move(8, 1)", "Move(4, 1)", "Move(2, 1)"},
                     {I::Backward}, {I::ForwardRight, I::ForwardLeft, I::BackwardRight, I::BackwardLeft, I::RotateLeft},
                     {I::Backward}, 2},
        SequenceCase{"FastWithoutWalkSendsNothing", kRemote, false, {Click(I::Fast)}, {}, {I::Fast}, {}, {}, 0},
        SequenceCase{"FastThenWalkIsFast", kRemote, false, {Click(I::Fast), Click(I::RotateLeft)}, {"Move(4, 0)"},
                     {I::Fast, I::RotateLeft}, {}, {I::RotateLeft}, 4},
        SequenceCase{"FastWhileWalkingResendsTheWalk", kRemote, false,
                     {Click(I::Forward), Click(I::Fast), Click(I::Fast)}, {"Move(1, 1)", "Move(1, 0)", "Move(1, 1)"},
                     {I::Forward}, {I::Fast}, {I::Forward}, 1},
        SequenceCase{"KeypadFiveResendsAtTheShownSpeed", kRemote, false, {Click(I::Forward), Key(I::Fast)},
                     {"Move(1, 1)", "Move(1, 1)"}, {I::Forward}, {I::Fast}, {I::Forward}, 1},
        SequenceCase{"ArrowKeyPressesThenStops", kRemote, false, {Key(I::Forward), Key(I::Forward)},
                     {"Move(1, 1)", "Move(1, 2)"}, {}, {I::Forward}, {}, 0},
        SequenceCase{"PadSpringsBackOutsideRemoteKeepingItsPicture", ZORAZ_MODE_MONITOR, false,
                     {Click(I::Forward), Click(I::Fast)}, {}, {}, {I::Forward, I::Fast}, {}, 0}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// Raise and lower of one side release each other, and an arm released by a second click sends its
// stop (last argument 4); the other side keeps its button. The head pair behaves the same way, in
// Monitor mode too. The tilt pair also passes its lit picture across. The hands have no partner:
// each toggles on its own, so the third click opens the right hand with SetHand(1, 0).
INSTANTIATE_TEST_SUITE_P(
    Partners, MotorRulesTest,
    ::testing::Values(
        SequenceCase{"LowerLeftReleasesRaiseLeft", kRemote, false, {Click(I::RaiseLeftArm), Click(I::LowerLeftArm)},
                     {"MoveArm(0, 0)", "MoveArm(0, 1)"}, {I::LowerLeftArm}, {I::RaiseLeftArm}, {}, 0},
        SequenceCase{"RaiseRightReleasesLowerRight", kRemote, false,
                     {Click(I::LowerRightArm), Click(I::RaiseRightArm)}, {"MoveArm(1, 1)", "MoveArm(1, 0)"},
                     {I::RaiseRightArm}, {I::LowerRightArm}, {}, 0},
        SequenceCase{"ArmsOfBothSidesStayPressed", kRemote, false, {Click(I::RaiseLeftArm), Click(I::LowerRightArm)},
                     {"MoveArm(0, 0)", "MoveArm(1, 1)"}, {I::RaiseLeftArm, I::LowerRightArm}, {}, {}, 0},
        SequenceCase{"ArmReleasedStops", kRemote, false, {Click(I::RaiseLeftArm), Click(I::RaiseLeftArm)},
                     {"MoveArm(0, 0)", "MoveArm(0, 4)"}, {}, {I::RaiseLeftArm}, {}, 0},
        SequenceCase{"HeadRightReleasesHeadLeft", kRemote, false, {Click(I::HeadLeft), Click(I::HeadRight)},
                     {"SetLeftRightMotor(0, 1)", "SetLeftRightMotor(1, 1)"}, {I::HeadRight}, {I::HeadLeft}, {}, 0},
        SequenceCase{"HeadReleasedStopsInMonitor", ZORAZ_MODE_MONITOR, false, {Click(I::HeadRight), Click(I::HeadRight)},
                     {"SetLeftRightMotor(1, 1)", "SetLeftRightMotor(1, 0)"}, {}, {I::HeadRight}, {}, 0},
        SequenceCase{"TiltBackwardReleasesForwardAndItsPicture", kRemote, false,
                     {Click(I::TiltForward), Click(I::TiltBackward)},
                     {"SetForwardBackwardMotor(2)", "SetForwardBackwardMotor(3)"}, {I::TiltBackward}, {I::TiltForward},
                     {I::TiltBackward}, 0},
        SequenceCase{"TiltReleasedStops", kRemote, false, {Click(I::TiltBackward), Click(I::TiltBackward)},
                     {"SetForwardBackwardMotor(3)", "SetForwardBackwardMotor(4)"}, {}, {I::TiltBackward}, {}, 0},
        SequenceCase{"HandsAreNoPartners", kRemote, false, {Click(I::RightHand), Click(I::LeftHand), Click(I::RightHand)},
                     {"SetHand(1, 1)", "SetHand(0, 1)", "SetHand(1, 0)"}, {I::LeftHand}, {I::RightHand}, {}, 0}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// The left hand is closed before the lock. Under the lock, arm clicks and a click that would close
// a hand send nothing and leave the button released. A click on the already pressed left hand
// releases it, and that opening is still sent.
TEST(ArmLockTest, ArmsSpringBackAndHandsMayOnlyOpen)
{
    ControlPanel panel;
    ZORAZ_STATUS status = StatusIn(ZORAZ_MODE_REMOTE);
    EXPECT_EQ(Steps(panel.Click(I::LeftHand, status)), Lines{"SetHand(0, 1)"});  // closed before the lock
    status.armLocked = 1;

    EXPECT_TRUE(Steps(panel.Click(I::RaiseLeftArm, status)).empty());
    EXPECT_TRUE(Steps(panel.Click(I::LowerRightArm, status)).empty());
    EXPECT_TRUE(Steps(panel.Click(I::RightHand, status)).empty());
    EXPECT_FALSE(panel.Button(I::RaiseLeftArm).checked);
    EXPECT_FALSE(panel.Button(I::LowerRightArm).checked);
    EXPECT_FALSE(panel.Button(I::RightHand).checked);

    EXPECT_EQ(Steps(panel.Click(I::LeftHand, status)), Lines{"SetHand(0, 0)"}) << "opening is allowed";
    EXPECT_FALSE(panel.Button(I::LeftHand).checked);
}

// These act in Auto mode, where the pad and head spring back. Speak toggles between SetSpeaker(3)
// and SetSpeaker(0), ending released after two clicks.
TEST(EveryModeTest, LightSpeakerAndMenuWorkAnywhere)
{
    ControlPanel panel;
    const ZORAZ_STATUS status = StatusIn(ZORAZ_MODE_AUTO);
    EXPECT_EQ(Steps(panel.Click(I::Light, status)), Lines{"ChangeLight()"});
    EXPECT_EQ(Steps(panel.Click(I::Speak, status)), Lines{"SetSpeaker(3)"});
    EXPECT_EQ(Steps(panel.Click(I::Speak, status)), Lines{"SetSpeaker(0)"});
    EXPECT_EQ(Steps(panel.Click(I::Menu, status)), Lines{"OpenMenu"});
    EXPECT_FALSE(panel.Button(I::Speak).checked);
}

TEST(VideoTest, TheButtonTurnsThePictureAndTheTransmitterOnAndOff)
{
    ControlPanel panel;
    const ZORAZ_STATUS status = StatusIn(ZORAZ_MODE_REMOTE);
    // Turning video on both sends SetVideo(1) and opens the window. The caption then offers the
    // opposite action.
    EXPECT_EQ(Steps(panel.Click(I::VideoOn, status)), (Lines{"SetVideo(1)", "VideoWindow on"}));
    EXPECT_TRUE(panel.VideoOn());
    EXPECT_TRUE(panel.Button(I::VideoOn).checked);
    EXPECT_STREQ(panel.Button(I::VideoOn).caption, "Video Off");

    EXPECT_EQ(Steps(panel.Command(I::VideoOn, status)), (Lines{"SetVideo(0)", "VideoWindow off"}))
        << "the flag decides, not the button";
    EXPECT_FALSE(panel.VideoOn());
    EXPECT_FALSE(panel.Button(I::VideoOn).checked);
    EXPECT_STREQ(panel.Button(I::VideoOn).caption, "Video On");

    // A failed preview after TurnVideoOn turns the transmitter off as well. The window line names
    // the cause.
    panel.TurnVideoOn();
    EXPECT_EQ(Steps(panel.PreviewFailed()), (Lines{"SetVideo(0)", "VideoWindow off (no preview)"}));
    EXPECT_FALSE(panel.VideoOn());
}

TEST(PlanOrderTest, ButtonChangesComeWhereTheRuleMakesThem)
{
    // The partner is released before the motor command, the pictures after it.
    ControlPanel panel;
    const ZORAZ_STATUS status = StatusIn(ZORAZ_MODE_REMOTE);
    // TiltForward is pressed first, then TiltBackward is flipped by hand as a click would. Command
    // then plans as if for a clicked partner. Describe keeps the Show steps that Steps() drops,
    // and names controls by command number.
    panel.Click(I::TiltForward, status);
    panel.Flip(I::TiltBackward);
    EXPECT_EQ(Describe(panel.Command(I::TiltBackward, status)),
              (Lines{"Show 1099 off lit", "SetForwardBackwardMotor(3)", "Show 1100 on lit, 1099 off"}));
}

}  // namespace
}  // namespace zoraz::panel
