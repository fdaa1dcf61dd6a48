// What the reminder base needs to know of the appointments reminder: its records, data file,
// interface, names and events.
#pragma once

#include <array>

#include "SDK/appt/appointment_entry.h"
#include "SDK/appt/appointment_records.h"
#include "SDK/appt/appt_file.h"
#include "interfaces/appointment.h"
#include "interfaces/event_names.h"
#include "interfaces/ids.h"
#include "interfaces/module_names.h"

namespace zoraz::appt {

// Plugs the appointments reminder into the reminder base: the record, entry and enumerator types,
// the names and event, and the data file hooks the base works with.
struct AppointmentsTraits {
    using Interface = IAppointmentReminder;
    using Entry = AppointmentEntry;
    using Record = AppointmentRecord;
    using RecordTraits = AppointmentRecordTraits;
    using EnumInterface = IEnumZorazReminders;
    using Enumerator = AppointmentEnumerator;

    static constexpr const char* kModuleName = kModuleNameAppointments;
    static constexpr const char* kExpireEvent = kEventAppointmentExpire;
    // appt.dat is the file whose layout appt_file.h describes.
    static constexpr const char* kDataFileName = "appt.dat";
    static constexpr const char* kDataFileValue = "ApptsFile";
    // Appointments keep E_POINTER for a null record, where the medication traits keep
    // E_INVALIDARG.
    static constexpr HRESULT kNullRecordResult = E_POINTER;

    static const CLSID& ClassId() { return CLSID_Appointments; }
    // Same order as the server's class table: CLSID_ApptPropPage1 is AppointmentPage and
    // CLSID_ApptPropPage2 is ApptSettingsPage.
    static std::array<const CLSID*, 2> Pages() { return {&CLSID_ApptPropPage1, &CLSID_ApptPropPage2}; }

    // Qualified with appt:: because an unqualified FromRecord here would find this static member
    // and call itself.
    static AppointmentEntry FromRecord(const AppointmentRecord& record) { return appt::FromRecord(record); }
    static constexpr auto Parse = &ParseAppointmentFile;
    static std::string Serialize(std::span<const AppointmentEntry> list) { return SerializeAppointmentFile(list); }
};

}  // namespace zoraz::appt
