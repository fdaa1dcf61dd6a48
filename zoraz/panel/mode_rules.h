// How the panel shows each robot mode: the operational-mode button checked, the power
// button's face, and which buttons the mode enables. Tables, so a release that enables other
// buttons per mode changes data, not rules.
#pragma once

#include <optional>
#include <span>

#include "platform/com/types.h"
#include "zoraz/panel/control_id.h"

namespace zoraz::panel {

// The power button's face: what pressing it will do.
enum class PowerFace {
    Unchanged,
    SwitchedOff,  // pressed, "Zoraz On" (the robot is in standby)
    SwitchedOn,   // released, "Zoraz Off" (the robot is on, in Monitor mode)
};

struct ModeShown {
    LONG mode;
    ControlId button;  // the operational-mode button checked
    PowerFace power;
};

// How a polled `mode` shows; null for modes that leave the buttons alone (no robot,
// initialising, unknown values).
const ModeShown* ShownFor(LONG mode);

// One row of a ModeEnabling: the buttons enabled in `mode`; the table's other concerned
// buttons are disabled.
struct EnablingRow {
    LONG mode;
    std::span<const ControlId> enabled;
};

// Which of the `concerned` buttons each mode enables; modes without a row leave them as they
// are.
struct ModeEnabling {
    std::span<const ControlId> concerned;
    std::span<const EnablingRow> rows;

    // The row for `mode`, or null.
    const EnablingRow* RowFor(LONG mode) const;
};

// This release's enabling: the power button only, usable while the robot is in standby or
// Monitor mode and nowhere else.
std::span<const ModeEnabling> ReleaseEnabling();

}  // namespace zoraz::panel
