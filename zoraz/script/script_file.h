// Reading the head of a robot script file.
#pragma once

#include <cstddef>
#include <string>

namespace zoraz::script {

// Reads at most `limit` bytes from the start of the file at `path` into `*out`. On failure
// returns false and sets `*error` to one line naming the file and the cause; `*out` is then
// left as it was.
bool ReadScriptFile(const std::string& path, size_t limit, std::string* out, std::string* error);

}  // namespace zoraz::script
