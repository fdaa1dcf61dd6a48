// Durable, atomic replacement of a whole file, and reading one back: the helper behind the
// registry hives and every data file, so a crash or a full disk never leaves a torn file.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Replaces the file at `path` with `bytes`: a temporary file created exclusively in the same
// folder receives the bytes and is flushed to the disk, then renamed over `path`, then the
// folder itself is flushed so the rename survives a power cut. A reader sees either the old
// file or the new one, never a mix.
//
// The new file keeps the mode of the file it replaces (a new file gets 0666 less the umask).
// When `path` is a symbolic link, the file it points to is replaced and the link stays.
// The folder must exist. On failure returns false, sets `*error` (may be null) to one line
// naming the file and the cause, removes its temporary file and leaves the old file whole.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string* error);

// The same replacement for a file that holds one user's own data (their settings, their
// medication list): the new file is readable and writable by its owner only (0600), whatever
// the umask and whatever the mode of the file it replaces, so an older file left readable by
// others is made private by its next write.
bool WritePrivateFileAtomically(const std::string& path, std::string_view bytes,
                                std::string* error);

// Reads the whole file at `path` into `*out`. On failure returns false, sets `*error` (may be
// null) to one line naming the file and the cause, and `*errorNumber` (may be null) to the
// errno value, so that a caller can tell a missing file (ENOENT) from an unreadable one.
bool ReadWholeFile(const std::string& path, std::string* out, std::string* error,
                   int* errorNumber = nullptr);

// Reads from the current position of an open descriptor to its end. `name` is used in the
// error message only.
bool ReadWholeFd(int fd, std::string_view name, std::string* out, std::string* error,
                 int* errorNumber = nullptr);

// Removes temporary files that interrupted replacements of `path` left behind. Only safe while
// the caller holds a lock that keeps every other writer of `path` out (the registry's hive
// lock); other files of the folder are never touched. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

// The steps of one replacement, in order.
enum class DurableStep {
    CreateTemp,  // create the temporary file exclusively, with the final mode
    WriteData,   // write every byte
    SyncData,    // fsync the temporary file
    CloseTemp,   // close it (a delayed write error can surface here)
    Rename,      // rename it over the target
    SyncFolder,  // fsync the folder, making the rename durable
};
inline constexpr int kDurableStepCount = 6;
const char* DurableStepName(DurableStep step);

// Test seam: while a ScopedDurableStepHook lives, its function runs before each step of every
// replacement in the process. Returning 0 lets the step run; returning an errno value makes
// the step fail with that error without running it (a full disk, a failing rename). A test
// that wants a crash after step k ends the process from the hook before step k+1.
using DurableStepHook = std::function<int(DurableStep step)>;

class ScopedDurableStepHook {
public:
    explicit ScopedDurableStepHook(DurableStepHook hook);
    ~ScopedDurableStepHook();
    ScopedDurableStepHook(const ScopedDurableStepHook&) = delete;
    ScopedDurableStepHook& operator=(const ScopedDurableStepHook&) = delete;

private:
    DurableStepHook previous_;
};
