// Where a reminder keeps its data file, its path as the interface and settings hand it in and
// out, and reading and replacing that file whole.
#pragma once

#include <string>

#include "platform/com/types.h"

namespace zoraz::reminders {

// The default path of a data file: the per-user application-data folder ($XDG_DATA_HOME, or
// ~/.local/share), then "Zoraz Modules", then `fileName`. Both folders are created when missing,
// for their owner only (0700).
std::string DefaultDataFile(const char* fileName);

// Takes a path set through the interface: E_POINTER for null, E_INVALIDARG for one too long to
// be handed out whole again (it is refused, never cut).
HRESULT SetDataPath(const char* path, std::string* dataFile);

// Copies the path into a buffer of the interface's path size.
HRESULT GetDataPath(const std::string& dataFile, char* buffer);

// Takes a path read from the settings; a longer one cannot be handed out whole and is treated
// as not set.
void TakeStoredDataPath(const std::string& stored, std::string* dataFile);

enum class ReadOutcome {
    Read,    // the bytes are in `*bytes`
    Absent,  // the file cannot be opened (missing, not permitted, a folder): treat as no list
    Failed,  // the file opened but could not be read
};

ReadOutcome ReadDataFile(const std::string& path, std::string* bytes, std::string* error);

// Replaces the file atomically: after a failure or a crash at any moment the previous file is
// still whole. The file holds personal data and is written for its owner only (0600).
bool ReplaceDataFile(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace zoraz::reminders
