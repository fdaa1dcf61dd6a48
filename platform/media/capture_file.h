// Internal: the capture file on disk: preallocation, and the copy of the recording it holds
// (the AVI data only) to the user's file, replaced whole or not at all.
#pragma once

#include <functional>
#include <string>

#include "platform/com/hresult.h"

namespace zoraz::media {

// Creates `path` when needed and reserves `bytes` of disk for it; the content is kept.
HRESULT PreallocateFile(const std::string& path, unsigned long long bytes);

// The length of the AVI recording at the start of `path`: its RIFF chunks, one after another.
// VFW_E_INVALID_FILE_FORMAT when the file does not start with a finished AVI.
HRESULT RecordingLength(const std::string& path, unsigned long long* length);

// Where the copy's bytes go: the default writes a file; tests put a failing writer here.
using WriteFn = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Copies the recording of `from` to `to` through a new file beside `to` that replaces it
// (flushed to disk first), reporting 0 to 100 percent; `progress` returning false cancels
// (E_ABORT). On any failure `to` is left as it was and `from` untouched.
HRESULT CopyRecording(const std::string& from, const std::string& to,
                      const std::function<bool(int)>& progress, const WriteFn& write = {});

}  // namespace zoraz::media
