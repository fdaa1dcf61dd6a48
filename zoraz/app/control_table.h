// The control window's controls as one table: id, caption, group, kind, tool tip and handler
// of each of the 35 controls, and the accelerator keys that send their commands.
#pragma once

#include <span>

#include "platform/com/types.h"

namespace zoraz::app {

class ControlWindow;

enum class ControlKind {
    PictureToggle,  // push-like check box showing a picture
    TextToggle,     // push-like check box showing its caption
    PushRadio,      // push-like radio button of an exclusive group
    RoundRadio,     // round radio button of an exclusive group
    Push,           // plain push button
};

enum class ControlGroup { Move, Light, Video, Control, Modes, None, Body, Head, Hands, Arms };

struct ControlEntry;
using ControlHandler = void (ControlWindow::*)(const ControlEntry&);

struct ControlEntry {
    int id;
    const char* caption;  // exactly as the window shows it; "" for picture buttons
    ControlGroup group;
    ControlKind kind;
    int toolTip;  // string number of its tool tip (ToolTipText)
    ControlHandler handler;
    LONG value;       // the handler's argument: direction, channel, mode, side, tilt action
    LONG action;      // arms: 0 raise, 1 lower
    int picture;      // ButtonPicture index, or -1
    int partner;      // the control released when this one is pressed (arms, head, tilt), or 0
};

// The control with `id` (first match), or null.
const ControlEntry* FindControl(int id);

// The text of tool-tip string `number` (102 to 133), or null.
const char* ToolTipText(int number);

// The tool-tip text of the control `id`, or null when the control is not in the table.
const char* ToolTipForControl(int id);

struct Accelerator {
    int key;  // a Qt key combination, keypad keys with Qt::KeypadModifier
    int controlId;
};

// The accelerator table: each key sends its control's command without flipping the control.
std::span<const Accelerator> Accelerators();

// Control ids of the movement pad, row by row (0 where "Fast" sits).
inline constexpr int kPadLayout[3][3] = {{1075, 1071, 1076}, {1077, 1079, 1078}, {1101, 1106, 1107}};
inline constexpr int kPadButtons[8] = {1071, 1106, 1078, 1077, 1076, 1075, 1107, 1101};

// Control ids used by name.
enum ControlId : int {
    kIdForward = 1071,
    kIdFast = 1079,
    kIdLight = 1045,
    kIdVideoChannel1 = 1088,
    kIdVideoChannel2 = 1089,
    kIdControlChannel1 = 1085,
    kIdControlChannel2 = 1086,
    kIdControlChannel3 = 1087,
    kIdRemote = 1080,
    kIdMonitor = 1081,
    kIdAuto = 1082,
    kIdSentry = 1083,
    kIdGreet = 1084,
    kIdVideoOn = 1102,
    kIdSpeak = 1103,
    kIdArmLock = 1090,
    kIdPower = 1104,
    kIdTiltBackward = 1100,
    kIdTiltForward = 1099,
    kIdHeadLeft = 1097,
    kIdHeadRight = 1098,
    kIdLeftHand = 1095,
    kIdRightHand = 1096,
    kIdRaiseLeftArm = 1091,
    kIdRaiseRightArm = 1093,
    kIdLowerLeftArm = 1092,
    kIdLowerRightArm = 1094,
    kIdMenu = 1114,
};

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
