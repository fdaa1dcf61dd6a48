// PillRecord conversions.
#include "SDK/med/pill_records.h"

#include "SDK/reminders/text.h"
#include "platform/com/taskmem.h"

namespace zoraz::med {

// Builds the whole record in a local copy and writes `*record` only after both text copies
// succeed, so a failed conversion leaves the caller's record untouched.
HRESULT PillRecordTraits::ToRecord(const PillEntry& entry, PillRecord* record)
{
    PillRecord r{};
    r.id = entry.id;
    r.count = entry.count;
    for (int i = 0; i < kMaxPillTimers; ++i)
        r.timerIds[i] = entry.timerIds[i];
    if (!reminders::CopyOut(entry.name, &r.name))
        return E_OUTOFMEMORY;
    if (!reminders::CopyOut(entry.description, &r.description)) {
        // The name was already copied out, so it is freed here before failing; this is what lets
        // ToRecord promise nothing to free on E_OUTOFMEMORY.
        CoTaskMemFree(r.name);
        return E_OUTOFMEMORY;
    }
    *record = r;
    return S_OK;
}

void PillRecordTraits::FreeRecord(PillRecord* record)
{
    CoTaskMemFree(record->name);
    CoTaskMemFree(record->description);
    // Cleared after freeing, so a second FreeRecord on the same record frees nothing twice.
    record->name = nullptr;
    record->description = nullptr;
}

PillEntry FromRecord(const PillRecord& record)
{
    PillEntry entry;
    entry.id = record.id;
    entry.name = reminders::FromCString(record.name);
    entry.description = reminders::FromCString(record.description);
    entry.count = record.count;
    // Copies only `count` timer ids, capped at kMaxPillTimers; later slots keep whatever a new
    // PillEntry holds.
    for (int i = 0; i < record.count && i < kMaxPillTimers; ++i)
        entry.timerIds[i] = record.timerIds[i];
    return entry;
}

}  // namespace zoraz::med
