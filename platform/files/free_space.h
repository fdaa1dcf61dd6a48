// Free disk space as the calling user may use it, with a seam for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zoraz::files {

// Bytes available to the calling user on the volume that holds `path` (statvfs: the blocks
// available to unprivileged users times the fragment size, in 64 bits). Nothing when the
// question fails (the path is gone, the volume does not answer).
std::optional<uint64_t> FreeBytesForUser(const std::string& path);

// Tests: while set, FreeBytesForUser asks `probe` instead of the file system (null: the file
// system again). One setting per process, seen by every module.
using FreeSpaceProbe = std::function<std::optional<uint64_t>(const std::string& path)>;
void SetFreeSpaceProbeForTest(FreeSpaceProbe probe);

}  // namespace zoraz::files
