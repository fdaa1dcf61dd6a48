// DeviceLink: the open node of the robot with the motor and hand shadows, how it is found and
// opened, and the transfers the commands go through.
#pragma once

#include <memory>

#include "SDK/Control/protocol.h"
#include "platform/device/device_node.h"

// One per loaded module object while its link is open. The shadows hold the motor and hand
// bytes the robot last took, so that a command that changes one motor keeps the others.
struct DeviceLink {
    DeviceLink();
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    zoraz::device::DeviceNode node;  // closed when the robot went away under the module
    uint8_t motorShadow = 0;         // last motor byte written successfully (command 4)
    uint8_t handShadow = 0;          // last hand byte written successfully (command 5)
};

namespace zoraz::control {

// Finds the first present interface of the robot's class and opens its node. Null when there
// is none, the set cannot be read or the node does not open; nothing stays open then.
std::unique_ptr<DeviceLink> OpenDeviceLink();

// True for a link this server opened and has not closed yet: a pointer that came back through
// some IZorazDevice is used only then.
bool IsLiveLink(const DeviceLink* link);

// Writes one report (code, value). kTransferFailed for a null link or a failed write.
int WriteCommand(DeviceLink* link, uint8_t code, uint8_t value);

// Writes a motor (kCmdMotors) or hand (kCmdHands) change merged into that byte's shadow; the
// shadow takes the written byte only when the write succeeded.
int WriteMerged(DeviceLink* link, uint8_t code, BitChange change);

// Reads one status report. kTransferFailed for a null link or a failed read.
int ReadStatusReport(DeviceLink* link, StatusReport* report);

}  // namespace zoraz::control
