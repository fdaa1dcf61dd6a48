// RobotCommand: one IZorazDevice call as data, so the panel's rules can say what to send and
// whoever holds the robot's link (the window, a remote client's session) sends it.
#pragma once

#include <string>

#include "platform/com/types.h"

struct IZorazDevice;

namespace zoraz::panel {

// The IZorazDevice calls the control panel makes.
enum class RobotCall {
    Move,
    MoveArm,
    SetHand,
    SetLeftRightMotor,
    SetForwardBackwardMotor,
    SetArmLock,
    ChangeLight,
    SetMode,
    SetVideo,
    SetVideoChannel,
    SetControlChannel,
    SetSpeaker,
    SetPower,
};

struct RobotCommand {
    RobotCall call;
    LONG first = 0;   // the call's first argument, when it has one
    LONG second = 0;  // its second argument (Move, MoveArm, SetHand, SetLeftRightMotor)

    bool operator==(const RobotCommand&) const = default;
};

// "Move(1, 1)", "ChangeLight()": the call as it would be written.
std::string Describe(const RobotCommand& command);

// Makes the call on `device`; its result, which the panel never looks at (the robot's status
// tells whether a setting took).
HRESULT SendTo(IZorazDevice& device, const RobotCommand& command);

}  // namespace zoraz::panel
