// The control table: captions, groups, tool tips and the rule of each control.
#include "zoraz/panel/controls.h"

#include <array>
#include <cassert>

#include "interfaces/device.h"

namespace zoraz::panel {
namespace {

using A = Action;
using G = ControlGroup;
using I = ControlId;
using K = ControlKind;

// Modes in which the movement controls act; a control used outside its set springs back in the
// motor rules.
constexpr ModeSet kRemote{ZORAZ_MODE_REMOTE};
// Only the two head buttons use this set, so they also work in Monitor mode.
constexpr ModeSet kRemoteOrMonitor{ZORAZ_MODE_REMOTE, ZORAZ_MODE_MONITOR};
// Any matches every mode value, even those outside the 0..31 range that a ModeSet's bits can hold.
constexpr ModeSet kAny = ModeSet::Any();
// Marks the entries that have no partner control.
constexpr std::nullopt_t kNone = std::nullopt;

// id, caption, group, kind, tool tip, action, value, motion, partner, allowed in
constexpr std::array<ControlEntry, 35> kControls = {{
    {I::Forward, "", G::Move, K::PictureToggle, "Moves robot forward", A::Walk, ZORAZ_MOVE_FORWARD, 0, kNone, kRemote},
    {I::Backward, "", G::Move, K::PictureToggle, "Moves robot backward", A::Walk, ZORAZ_MOVE_BACKWARD, 0, kNone, kRemote},
    {I::RotateRight, "", G::Move, K::PictureToggle, "Rotates robot clockwise", A::Walk, ZORAZ_MOVE_TURN_RIGHT, 0, kNone, kRemote},
    {I::RotateLeft, "", G::Move, K::PictureToggle, "Rotates robot counter-clockwise", A::Walk, ZORAZ_MOVE_TURN_LEFT, 0, kNone, kRemote},
    {I::ForwardRight, "", G::Move, K::PictureToggle, "Turns robot clockwise, pivoting on right foot", A::Walk, ZORAZ_MOVE_FORWARD_RIGHT, 0, kNone, kRemote},
    {I::ForwardLeft, "", G::Move, K::PictureToggle, "Turns robot counter-clockwise, pivoting on left foot", A::Walk, ZORAZ_MOVE_FORWARD_LEFT, 0, kNone, kRemote},
    {I::BackwardRight, "", G::Move, K::PictureToggle, "Turns robot counter-clockwise, pivoting on right foot", A::Walk, ZORAZ_MOVE_BACKWARD_RIGHT, 0, kNone, kRemote},
    {I::BackwardLeft, "", G::Move, K::PictureToggle, "Turns robot clockwise, pivoting on left foot", A::Walk, ZORAZ_MOVE_BACKWARD_LEFT, 0, kNone, kRemote},
    {I::Fast, "Fast", G::Move, K::TextToggle, "Makes robot move at fast speed", A::Fast, 0, 0, kNone, kRemote},
    {I::Light, "Toggle", G::Light, K::Push, "Toggles light intensity", A::Light, 0, 0, kNone, kAny},
    {I::VideoChannel1, "Channel 1", G::Video, K::RoundRadio, "Changes the video channel", A::VideoChannel, 0, 0, kNone, kAny},
    {I::VideoChannel2, "Channel 2", G::Video, K::RoundRadio, "Changes the video channel", A::VideoChannel, 1, 0, kNone, kAny},
    {I::ControlChannel1, "Channel 1", G::Control, K::RoundRadio, "Changes the control channel", A::ControlChannel, 0, 0, kNone, kAny},
    {I::ControlChannel2, "Channel 2", G::Control, K::RoundRadio, "Changes the control channel", A::ControlChannel, 1, 0, kNone, kAny},
    {I::ControlChannel3, "Channel 3", G::Control, K::RoundRadio, "Changes the control channel", A::ControlChannel, 2, 0, kNone, kAny},
    {I::Remote, "Remote", G::Modes, K::PushRadio, "Changes to Remote mode", A::Mode, ZORAZ_MODE_REMOTE, 0, kNone, kAny},
    {I::Monitor, "Monitor", G::Modes, K::PushRadio, "Changes to Monitor mode", A::Mode, ZORAZ_MODE_MONITOR, 0, kNone, kAny},
    {I::Auto, "Auto", G::Modes, K::PushRadio, "Changes to Auto mode", A::Mode, ZORAZ_MODE_AUTO, 0, kNone, kAny},
    {I::Sentry, "Sentry", G::Modes, K::PushRadio, "Changes to Sentry mode", A::Mode, ZORAZ_MODE_SENTRY, 0, kNone, kAny},
    {I::Greet, "Greet", G::Modes, K::PushRadio, "Changes to Greeting mode", A::Mode, ZORAZ_MODE_GREET, 0, kNone, kAny},
    {I::VideoOn, "Video On", G::None, K::TextToggle, "Turns video on/off", A::Video, 0, 0, kNone, kAny},
    {I::Speak, "Speak", G::None, K::TextToggle, "Turns speaker on/off", A::Speaker, 0, 0, kNone, kAny},
    {I::ArmLock, "Arm Lock", G::None, K::TextToggle, "Engages/Disengages arm lock", A::ArmLock, 0, 0, kNone, kRemote},
    {I::Power, "Zoraz Off", G::None, K::TextToggle, "Turns robot on/off in Monitor mode", A::Power, 0, 0, kNone, kAny},
    {I::TiltBackward, "Backward", G::Body, K::PictureToggle, "Tilts robot backward", A::Tilt, ZORAZ_BODY_BACKWARD, 0, I::TiltForward, kRemote},
    {I::TiltForward, "Forward", G::Body, K::PictureToggle, "Tilts robot forward", A::Tilt, ZORAZ_BODY_FORWARD, 0, I::TiltBackward, kRemote},
    {I::HeadLeft, "Left", G::Head, K::PictureToggle, "Turns head to the left", A::Head, 0, 0, I::HeadRight, kRemoteOrMonitor},
    {I::HeadRight, "Right", G::Head, K::PictureToggle, "Turns head to the right", A::Head, 1, 0, I::HeadLeft, kRemoteOrMonitor},
    {I::LeftHand, "Open/Close Left Hand", G::Hands, K::TextToggle, "Opens/Closes left hand", A::Hand, 0, 0, kNone, kRemote},
    {I::RightHand, "Open/Close Right Hand", G::Hands, K::TextToggle, "Opens/Closes right hand", A::Hand, 1, 0, kNone, kRemote},
    {I::RaiseLeftArm, "Raise Left Arm", G::Arms, K::TextToggle, "Raises left arm", A::Arm, 0, ZORAZ_ARM_RAISE, I::LowerLeftArm, kRemote},
    {I::RaiseRightArm, "Raise Right Arm", G::Arms, K::TextToggle, "Raises right arm", A::Arm, 1, ZORAZ_ARM_RAISE, I::LowerRightArm, kRemote},
    {I::LowerLeftArm, "Lower Left Arm", G::Arms, K::TextToggle, "Lowers left arm", A::Arm, 0, ZORAZ_ARM_LOWER, I::RaiseLeftArm, kRemote},
    {I::LowerRightArm, "Lower Right Arm", G::Arms, K::TextToggle, "Lowers right arm", A::Arm, 1, ZORAZ_ARM_LOWER, I::RaiseRightArm, kRemote},
    {I::Menu, ">>", G::None, K::Push, "Opens menu for less commonly used commands", A::Menu, 0, 0, kNone, kAny},
}};

}  // namespace

// The table's order is the order of buttons_ in ControlPanel, so reordering rows moves each
// button's state with it. Every entry whose action is Tilt, Head or Arm names a partner, which
// those rules dereference without a check. Channel entries carry 0 and 1 (video) or 0 to 2
// (control), the numbers CheckedValue returns and the robot is sent.
std::span<const ControlEntry> Controls() { return kControls; }

const ControlEntry* FindControl(int id)
{
    // Linear search by command id, the form in which a click, an accelerator key or a remote
    // request arrives; an id that no control sends gives null.
    for (const ControlEntry& c : kControls) {
        if (CommandOf(c.id) == id)
            return &c;
    }
    return nullptr;
}

std::size_t IndexOf(ControlId id)
{
    // Every lookup by ControlId, including each button-state read or write in ControlPanel, scans
    // the 35 entries from the top.
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].id == id)
            return i;
    }
    // With assertions compiled out, an id missing from the table falls through to 0, the position
    // of Forward.
    assert(false && "every ControlId is in the table");
    return 0;
}

// Goes through IndexOf, so it shares that function's handling of missing ids.
const ControlEntry& ControlOf(ControlId id) { return kControls[IndexOf(id)]; }

const char* ToolTipForControl(int id)
{
    // Looks up by raw command id, so callers that hold only an int need no ControlId.
    const ControlEntry* c = FindControl(id);
    return c != nullptr ? c->toolTip : nullptr;
}

}  // namespace zoraz::panel
