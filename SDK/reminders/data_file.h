// Where a reminder keeps its data file, and reading and replacing that file whole.
#pragma once

#include <string>

namespace zoraz::reminders {

// The default path of a data file: the per-user application-data folder ($XDG_DATA_HOME, or
// ~/.local/share), then "Zoraz Modules", then `fileName`. Both folders are created when missing.
std::string DefaultDataFile(const char* fileName);

enum class ReadOutcome {
    Read,    // the bytes are in `*bytes`
    Absent,  // the file cannot be opened (missing, not permitted, a folder): treat as no list
    Failed,  // the file opened but could not be read
};

ReadOutcome ReadDataFile(const std::string& path, std::string* bytes, std::string* error);

// Replaces the file atomically: after a failure or a crash at any moment the previous file is
// still whole.
bool ReplaceDataFile(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace zoraz::reminders
