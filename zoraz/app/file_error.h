// Reading the head of a file the user chose, with the error told the way the rest of the
// desktop tells file errors: one sentence naming the file.
#pragma once

#include <cstddef>
#include <string>

namespace zoraz::app {

// The sentence for the error number `error` (an errno value) met while opening or reading
// the file at `path`.
std::string FileErrorMessage(int error, const std::string& path);

// Reads at most `limit` bytes from the start of the file at `path` into `*out`. On failure
// returns false, leaves `*out` alone and sets `*message` (FileErrorMessage).
bool ReadFileHead(const std::string& path, size_t limit, std::string* out, std::string* message);

}  // namespace zoraz::app
