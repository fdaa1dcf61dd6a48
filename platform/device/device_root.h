// Where device interfaces live: the device root, the folder of one interface class, and the
// present interfaces of a class in name order.
//
// The device root is $ZORAZ_DEVICE_ROOT when set and not empty; otherwise
// $XDG_RUNTIME_DIR/zoraz/devices, and without a runtime folder /tmp/zoraz-<uid>/devices.
// An interface of class {GUID} is an entry (a folder) of <root>/{GUID}/; the entry's path is the
// interface path, and the robot's node inside it is <interface path>/ZORAZ.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/com/guid.h"

namespace zoraz::device {

// The file name of the robot's node inside an interface folder.
inline constexpr const char* kNodeName = "ZORAZ";

// The device root as described above (no trailing '/').
std::string DeviceRoot();

// <root>/{GUID} for an interface class, the GUID in its registry form.
std::string ClassFolder(REFGUID interfaceClass);

// <interface path>/ZORAZ.
std::string NodePath(const std::string& interfacePath);

// The present interfaces of a class: the paths of the folders in its class folder, sorted by
// name (byte order); entries whose names start with '.' and entries that are not folders are
// not interfaces. A class folder that does not exist (or a missing root) is an empty set.
// std::nullopt when the set cannot be read at all (the class folder is not a folder, or cannot
// be opened); `error` (may be null) then names the folder and the cause.
std::optional<std::vector<std::string>> ListInterfaces(REFGUID interfaceClass, std::string* error);

// The "restart the first device of a setup class" step that a caller may try when the device
// set cannot be read. It never resets anything: resetting a device of the user (a keyboard, a
// disk) to wake a missing robot is not acceptable here. Always succeeds.
bool RestartFirstDeviceOfSetupClass(REFGUID setupClass);

}  // namespace zoraz::device
