// ControlId: the names of the control window's 35 controls. The numbers are the command ids
// the controls send (a click, an accelerator key or a remote request all arrive as one), so
// every other table names a control by these and never by its number.
#pragma once

namespace zoraz::panel {

enum class ControlId : int {
    // The movement pad.
    Forward = 1071,
    Backward = 1106,
    RotateRight = 1078,
    RotateLeft = 1077,
    ForwardRight = 1076,
    ForwardLeft = 1075,
    BackwardRight = 1107,
    BackwardLeft = 1101,
    Fast = 1079,
    // Light and channels.
    Light = 1045,
    VideoChannel1 = 1088,
    VideoChannel2 = 1089,
    ControlChannel1 = 1085,
    ControlChannel2 = 1086,
    ControlChannel3 = 1087,
    // Operational modes.
    Remote = 1080,
    Monitor = 1081,
    Auto = 1082,
    Sentry = 1083,
    Greet = 1084,
    // Settings.
    VideoOn = 1102,
    Speak = 1103,
    ArmLock = 1090,
    Power = 1104,
    // Body, head, hands and arms.
    TiltBackward = 1100,
    TiltForward = 1099,
    HeadLeft = 1097,
    HeadRight = 1098,
    LeftHand = 1095,
    RightHand = 1096,
    RaiseLeftArm = 1091,
    RaiseRightArm = 1093,
    LowerLeftArm = 1092,
    LowerRightArm = 1094,
    // The popup menu.
    Menu = 1114,
};

// The command id a control sends.
constexpr int CommandOf(ControlId id) { return static_cast<int>(id); }

}  // namespace zoraz::panel
