// Robot commands: their written form and the one place each becomes its IZorazDevice call.
#include "zoraz/panel/robot_command.h"

#include "interfaces/device.h"

namespace zoraz::panel {
namespace {

// Pairs a call with its written name and with how many of `first` and `second` Describe prints.
struct CallName {
    RobotCall call;
    const char* name;
    int arguments;
};

// Holds one row per RobotCall, and any call without a row is written as "?". `arguments` should
// match what SendTo passes: 2 uses both values, 1 only `first`, 0 neither.
constexpr CallName kCalls[] = {
    {RobotCall::Move, "Move", 2},
    {RobotCall::MoveArm, "MoveArm", 2},
    {RobotCall::SetHand, "SetHand", 2},
    {RobotCall::SetLeftRightMotor, "SetLeftRightMotor", 2},
    {RobotCall::SetForwardBackwardMotor, "SetForwardBackwardMotor", 1},
    {RobotCall::SetArmLock, "SetArmLock", 1},
    {RobotCall::ChangeLight, "ChangeLight", 0},
    {RobotCall::SetMode, "SetMode", 1},
    {RobotCall::SetVideo, "SetVideo", 1},
    {RobotCall::SetVideoChannel, "SetVideoChannel", 1},
    {RobotCall::SetControlChannel, "SetControlChannel", 1},
    {RobotCall::SetSpeaker, "SetSpeaker", 1},
    {RobotCall::SetPower, "SetPower", 1},
};

}  // namespace

// Searches the table linearly. Move with 1 and 1 gives "Move(1, 1)", SetMode with 5 gives
// "SetMode(5)", and ChangeLight gives "ChangeLight()". Unused argument fields are not printed even
// when nonzero.
std::string Describe(const RobotCommand& command)
{
    for (const CallName& c : kCalls) {
        if (c.call != command.call)
            continue;
        std::string text = std::string(c.name) + "(";
        if (c.arguments >= 1)
            text += std::to_string(command.first);
        if (c.arguments == 2)
            text += ", " + std::to_string(command.second);
        return text + ")";
    }
    return "?";
}

HRESULT SendTo(IZorazDevice& device, const RobotCommand& command)
{
    // Single-argument calls pass only `a`, so `second` is ignored for them.
    const LONG a = command.first;
    const LONG b = command.second;
    switch (command.call) {
    case RobotCall::Move: return device.Move(a, b);
    case RobotCall::MoveArm: return device.MoveArm(a, b);
    case RobotCall::SetHand: return device.SetHand(a, b);
    case RobotCall::SetLeftRightMotor: return device.SetLeftRightMotor(a, b);
    case RobotCall::SetForwardBackwardMotor: return device.SetForwardBackwardMotor(a);
    case RobotCall::SetArmLock: return device.SetArmLock(a);
    case RobotCall::ChangeLight: return device.ChangeLight();
    case RobotCall::SetMode: return device.SetMode(a);
    case RobotCall::SetVideo: return device.SetVideo(a);
    case RobotCall::SetVideoChannel: return device.SetVideoChannel(a);
    case RobotCall::SetControlChannel: return device.SetControlChannel(a);
    case RobotCall::SetSpeaker: return device.SetSpeaker(a);
    case RobotCall::SetPower: return device.SetPower(a);
    }
    // Reached only for a call value outside the enum, and no device call is made then.
    return E_INVALIDARG;
}

}  // namespace zoraz::panel
