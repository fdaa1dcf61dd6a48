// Conversions between the module's pills and the PillRecords that cross the interfaces, and
// the pill enumerator built on them.
#pragma once

#include "SDK/med/pill_entry.h"
#include "SDK/reminders/snapshot_enum.h"

namespace zoraz::med {

struct PillRecordTraits {
    // Fills `record` from `entry` with fresh task-allocated texts. E_OUTOFMEMORY (and nothing
    // to free) when a copy fails.
    static HRESULT ToRecord(const PillEntry& entry, PillRecord* record);
    static void FreeRecord(PillRecord* record);
};

using PillEnumerator = reminders::SnapshotEnumerator<IEnumZorazPills, PillEntry, PillRecord, PillRecordTraits>;

// The entry a caller's record describes (texts copied); the caller checked the count.
PillEntry FromRecord(const PillRecord& record);

}  // namespace zoraz::med
