// Fuzz body for the pill file reader.
#include "tests/med/fuzz/pill_file_fuzz.h"

#include "SDK/med/pill_file.h"
#include "tests/reminders_support/list_file_fuzz.h"

namespace medtest {

int FuzzPillFile(const uint8_t* data, size_t size)
{
    using namespace zoraz::med;
    return remindertest::FuzzListFile<PillEntry>(
        data, size, &ParsePillFile, &SerializePillFile,
        kPillFileRecordSize + 2,  // every pill takes its record and two terminators
        [](const PillEntry& p) { return p.count <= kMaxPillTimers && p.name && p.description; },
        [](PillEntry&) {});
}

}  // namespace medtest
