// Disabling the video module: the system then runs without video.
#pragma once

#include <string>

#include "platform/com/types.h"

namespace zoraz::patch {

// The installation folder recorded in the local-machine hive ("Path"), whole; empty when
// there is none.
std::string RecordedInstallFolder();

// When the video module's class is registered, calls the unregistration export of the video
// module in the recorded installation folder and tells the user how it went; tells the user
// when the class is not registered. A folder with no video module library says nothing.
void DisableVideoModule(HWND owner);

}  // namespace zoraz::patch
