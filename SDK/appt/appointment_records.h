// Conversions between the module's appointments and the AppointmentRecords that cross the
// interfaces, and the appointment enumerator built on them.
#pragma once

#include "SDK/appt/appointment_entry.h"
#include "SDK/reminders/snapshot_enum.h"

namespace zoraz::appt {

struct AppointmentRecordTraits {
    // Fills `record` from `entry` with a fresh task-allocated description. E_OUTOFMEMORY
    // (and nothing to free) when the copy fails.
    static HRESULT ToRecord(const AppointmentEntry& entry, AppointmentRecord* record);
    static void FreeRecord(AppointmentRecord* record);
};

using AppointmentEnumerator = reminders::SnapshotEnumerator<IEnumZorazReminders, AppointmentEntry,
                                                            AppointmentRecord, AppointmentRecordTraits>;

// The entry a caller's record describes (description copied; no advance timer yet).
AppointmentEntry FromRecord(const AppointmentRecord& record);

}  // namespace zoraz::appt
