// Loading a reminder's list from its data file: the configured file, else the default one, and
// an id counter kept above every id loaded.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "SDK/reminders/data_file.h"
#include "platform/com/types.h"

namespace zoraz::reminders {

// The format's parser: whole file in, every entry out; false when the file is malformed.
template <class Entry>
using ListParser = bool (*)(std::span<const uint8_t> bytes, std::vector<Entry>* list, std::string* error);

// Read (the list is in `*list`), Absent (no file there) or Failed (unreadable, malformed).
template <class Entry>
ReadOutcome ReadListFile(const std::string& path, ListParser<Entry> parse, std::vector<Entry>* list)
{
    std::string bytes;
    ReadOutcome outcome = ReadDataFile(path, &bytes, nullptr);
    if (outcome != ReadOutcome::Read)
        return outcome;
    auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return parse(span, list, nullptr) ? ReadOutcome::Read : ReadOutcome::Failed;
}

// Loads the list from `*dataFile`; when no file is there (or none is configured) `*dataFile`
// becomes the default path `defaultName` and the list is loaded from there. False when a file
// exists but cannot be read or parsed.
template <class Entry>
bool LoadListFile(std::string* dataFile, const char* defaultName, ListParser<Entry> parse, std::vector<Entry>* list)
{
    ReadOutcome outcome = ReadOutcome::Absent;
    if (!dataFile->empty())
        outcome = ReadListFile(*dataFile, parse, list);
    if (outcome == ReadOutcome::Absent) {
        // The list lives at the default path from now on. A list already there is loaded rather
        // than overwritten at Terminate.
        *dataFile = DefaultDataFile(defaultName);
        outcome = ReadListFile(*dataFile, parse, list);
    }
    return outcome != ReadOutcome::Failed;
}

// Ids only grow: a list saved with a lost counter must not meet its own ids again.
template <class Entry>
void KeepNextIdAbove(const std::vector<Entry>& list, ULONG* nextId)
{
    ULONG highest = 0;
    for (const Entry& e : list)
        highest = std::max(highest, e.id);
    if (highest != 0 && *nextId <= highest)
        *nextId = highest + 1;
}

}  // namespace zoraz::reminders
