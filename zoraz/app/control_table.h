// What the control window adds to the panel's table of controls: the accelerator keys that
// send their commands, the movement pad's arrangement, the picture of each picture button and
// the popup menu's command ids.
#pragma once

#include <span>

#include "zoraz/panel/control_id.h"

namespace zoraz::app {

struct Accelerator {
    int key;  // a Qt key combination, keypad keys with Qt::KeypadModifier
    panel::ControlId control;
};

// The accelerator table: each key sends its control's command without flipping the control.
std::span<const Accelerator> Accelerators();

// The movement pad, row by row, "Fast" in the middle.
inline constexpr panel::ControlId kPadLayout[3][3] = {
    {panel::ControlId::ForwardLeft, panel::ControlId::Forward, panel::ControlId::ForwardRight},
    {panel::ControlId::RotateLeft, panel::ControlId::Fast, panel::ControlId::RotateRight},
    {panel::ControlId::BackwardLeft, panel::ControlId::Backward, panel::ControlId::BackwardRight},
};

// The ButtonPicture index of a picture button, or -1.
int PictureOf(panel::ControlId id);

// Popup menu commands.
enum MenuCommand : int {
    kCmdScript = 1105,
    kCmdConfigure = 1117,
    kCmdCapture = 1118,
    kCmdAbout = 115,
    kCmdSelectModules = 113,
    kFirstModuleCommand = 5000,
};

}  // namespace zoraz::app
