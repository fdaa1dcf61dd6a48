// SnapshotEnumerator: the reminders' enumerators (IEnumZorazPills, IEnumZorazReminders), the
// runtime's one Enumerator with the all-or-nothing moves of IEnumZorazTimers; a refused Next
// leaves the caller's fetched count as it was.
//
// Traits give the record conversion:
//   static HRESULT ToRecord(const Entry& entry, Record* record);  // fresh task-allocated texts
//   static void FreeRecord(Record* record);                        // frees what ToRecord gave
#pragma once

#include "framework/com_object.h"
#include "platform/com/enumerator.h"

namespace zoraz::reminders {

template <class EnumInterface, class Entry, class EntryRecord, class Traits>
struct SnapshotTraits {
    using Interface = EnumInterface;
    using Item = Entry;
    using Record = EntryRecord;
    static constexpr com::EnumRules kRules = {com::EnumMove::AllOrNothing};
    static HRESULT CopyOut(const Entry& entry, EntryRecord* record) { return Traits::ToRecord(entry, record); }
    static void Free(EntryRecord* record) { Traits::FreeRecord(record); }
};

// Create(entries, out) makes a new enumerator at the start of a copy of `entries`.
template <class Interface, class Entry, class Record, class Traits>
using SnapshotEnumerator = com::Enumerator<SnapshotTraits<Interface, Entry, Record, Traits>, ComObject>;

}  // namespace zoraz::reminders
