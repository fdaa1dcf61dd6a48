// The table of the control window's 35 controls: what each one is, says and does, whatever
// shows it. How the controls are laid out and drawn belongs to the window.
#pragma once

#include <optional>
#include <span>

#include "platform/com/types.h"
#include "zoraz/panel/control_id.h"
#include "zoraz/panel/mode_set.h"

namespace zoraz::panel {

enum class ControlKind {
    PictureToggle,  // push-like check box showing a picture
    TextToggle,     // push-like check box showing its caption
    PushRadio,      // push-like radio button of an exclusive group
    RoundRadio,     // round radio button of an exclusive group
    Push,           // plain push button
};

// The group a control belongs to; the radio groups are exclusive.
enum class ControlGroup { Move, Light, Video, Control, Modes, None, Body, Head, Hands, Arms };

// The rule a control's command runs.
enum class Action {
    Walk,            // value: the direction
    Fast,
    Light,
    VideoChannel,    // value: the channel
    ControlChannel,  // value: the channel
    Mode,            // value: the mode the button selects
    Video,
    Speaker,
    ArmLock,
    Power,
    Tilt,  // value: ZORAZ_BODY_FORWARD or ZORAZ_BODY_BACKWARD
    Head,  // value: the side
    Hand,  // value: the side
    Arm,   // value: the side; motion: ZORAZ_ARM_RAISE or ZORAZ_ARM_LOWER
    Menu,
};

struct ControlEntry {
    ControlId id;
    const char* caption;  // plain words, never spaced for layout; "" for the pad's arrows
    ControlGroup group;
    ControlKind kind;
    const char* toolTip;
    Action action;
    LONG value;
    LONG motion;
    std::optional<ControlId> partner;  // released when this one is pressed (arms, head, tilt)
    ModeSet allowedIn;                 // modes in which the control moves the robot
};

// The 35 controls, in the order the window creates them.
std::span<const ControlEntry> Controls();

// The control `id` (a command id), or null when no control has it.
const ControlEntry* FindControl(int id);
const ControlEntry& ControlOf(ControlId id);

// Position of `id` in Controls().
std::size_t IndexOf(ControlId id);

// The tool-tip text of the control with command id `id`, or null when there is none.
const char* ToolTipForControl(int id);

}  // namespace zoraz::panel
