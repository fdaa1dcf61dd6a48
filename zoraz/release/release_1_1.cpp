// The updated main program that the patch installer carries: a clearer message when the
// control box is missing, a video module that may be absent, a word when there is nothing to
// configure, and only the buttons that apply to the robot's mode enabled.
#include <array>

#include "interfaces/device.h"
#include "zoraz/app/release.h"

namespace zoraz::app {
namespace {

using panel::ControlId;

// The 22 motor and setting buttons whose enabling follows the mode: everything the window
// binds to the robot's motors and settings except "Video On".
constexpr ControlId kModeButtons[] = {
    ControlId::Forward,      ControlId::Backward,      ControlId::RotateRight,   ControlId::RotateLeft,
    ControlId::ForwardRight, ControlId::ForwardLeft,   ControlId::BackwardRight, ControlId::BackwardLeft,
    ControlId::Fast,         ControlId::HeadLeft,      ControlId::HeadRight,     ControlId::TiltBackward,
    ControlId::TiltForward,  ControlId::RaiseLeftArm,  ControlId::RaiseRightArm, ControlId::LowerLeftArm,
    ControlId::LowerRightArm, ControlId::LeftHand,     ControlId::RightHand,     ControlId::Speak,
    ControlId::ArmLock,      ControlId::Power,
};
static_assert(std::size(kModeButtons) == 22);

// Remote mode drives everything but switching off.
constexpr ControlId kRemoteButtons[] = {
    ControlId::Forward,      ControlId::Backward,      ControlId::RotateRight,   ControlId::RotateLeft,
    ControlId::ForwardRight, ControlId::ForwardLeft,   ControlId::BackwardRight, ControlId::BackwardLeft,
    ControlId::Fast,         ControlId::HeadLeft,      ControlId::HeadRight,     ControlId::TiltBackward,
    ControlId::TiltForward,  ControlId::RaiseLeftArm,  ControlId::RaiseRightArm, ControlId::LowerLeftArm,
    ControlId::LowerRightArm, ControlId::LeftHand,     ControlId::RightHand,     ControlId::Speak,
    ControlId::ArmLock,
};
// Monitor mode with the robot on: look around, or switch off.
constexpr ControlId kMonitorButtons[] = {ControlId::Power, ControlId::HeadLeft, ControlId::HeadRight};
constexpr std::span<const ControlId> kNone;

// Standby (2) and the second Monitor code (8) have no row: they leave the buttons as they are.
constexpr panel::EnablingRow kModeRows[] = {
    {ZORAZ_MODE_REMOTE, kRemoteButtons}, {ZORAZ_MODE_MONITOR, kMonitorButtons}, {ZORAZ_MODE_AUTO, kNone},
    {ZORAZ_MODE_GREET, kNone},           {ZORAZ_MODE_SENTRY, kNone},
};

}  // namespace

const Release& BuiltRelease()
{
    // The power button's own rule of the first release comes first; this release's table
    // follows and has the last word where both have a row.
    static const std::array<panel::ModeEnabling, 2> kEnabling{
        panel::ReleaseEnabling()[0],
        panel::ModeEnabling{kModeButtons, kModeRows},
    };
    static const Release kRelease{
        .fileVersion = "1.1.0.1",
        .versionLine = "Zoraz Version 1.1.0.1",
        .controlModuleMissing = "Cannot load control module. Check to make sure the control box is plugged in",
        .videoInterfaceMissing = "Video module loaded but cannot be initialized",
        .videoOptional = true,
        .nothingToConfigure = "Nothing to configure",
        .enabling = kEnabling,
        .enableAfterModeButton = true,
    };
    return kRelease;
}

}  // namespace zoraz::app
