// AppointmentRecord conversions.
#include "SDK/appt/appointment_records.h"

#include "SDK/reminders/text.h"
#include "platform/com/taskmem.h"

namespace zoraz::appt {

HRESULT AppointmentRecordTraits::ToRecord(const AppointmentEntry& entry, AppointmentRecord* record)
{
    // Built in a local record and copied out only once the description is copied, so `record` is
    // untouched on failure.
    AppointmentRecord r{};
    r.timeTimer = entry.timeTimer;
    r.id = entry.id;
    r.advance = entry.advance;
    if (!reminders::CopyOut(entry.description, &r.description))
        return E_OUTOFMEMORY;
    *record = r;
    return S_OK;
}

void AppointmentRecordTraits::FreeRecord(AppointmentRecord* record)
{
    CoTaskMemFree(record->description);
    // Cleared so the record no longer points at the freed text.
    record->description = nullptr;
}

AppointmentEntry FromRecord(const AppointmentRecord& record)
{
    // advanceTimer stays 0; CreateAdvanceTimer in the module sets it.
    AppointmentEntry entry;
    entry.timeTimer = record.timeTimer;
    entry.id = record.id;
    entry.advance = record.advance;
    entry.description = reminders::FromCString(record.description);
    return entry;
}

}  // namespace zoraz::appt
