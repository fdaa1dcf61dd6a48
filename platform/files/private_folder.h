// Creating the folders that hold one user's own data (settings, medication lists, the robot's
// node) so that only that user can enter them.
#pragma once

#include <string>

// Creates `path` and every missing folder above it with mode 0700, whatever the umask. Folders
// that already exist keep their mode: they may be shared on purpose. Returns true when `path`
// is a folder afterwards; otherwise sets `*error` (may be null) to one line naming the folder
// and the cause.
bool CreatePrivateFolders(const std::string& path, std::string* error);
