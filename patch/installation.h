// The installation: puts the updated main program into an installation folder in place of the
// old one and, when asked, unregisters the video module. Tells the user every outcome through
// the message-box seam.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/com/types.h"

namespace zoraz::patch {

struct InstallRequest {
    // The installation folder as the user gave it: the file names are appended to it as they
    // are, so it ends with a '/' (an empty folder means the current one).
    std::string folder;
    bool disableVideo = false;
};

// Runs the installation with `image` as the new main program; message boxes are owned by
// `owner` (may be null). Returns true when the new program is in place.
//
// The old program stays whole until the new one is complete on the disk: it is kept under the
// backup name while the new file is written beside it, flushed and renamed into place, and on
// any failure it is back under its own name before the user is told. The new program takes
// the old one's mode, so it stays executable.
bool RunInstallation(const InstallRequest& request, std::span<const uint8_t> image, HWND owner);

// The longest file name, in bytes, that the system takes.
inline constexpr size_t kMaxPathBytes = 4095;

}  // namespace zoraz::patch
