// What the reminder base needs to know of the medication reminder: its records, data file,
// interface, names and events.
#pragma once

#include <array>

#include "SDK/med/pill_entry.h"
#include "SDK/med/pill_file.h"
#include "SDK/med/pill_records.h"
#include "interfaces/event_names.h"
#include "interfaces/ids.h"
#include "interfaces/medication.h"
#include "interfaces/module_names.h"

namespace zoraz::med {

// Plugs the medication reminder into the reminder base: pill record, entry and enumerator types,
// names, expiry event and the pill data file hooks.
struct MedicationTraits {
    using Interface = IMedicationReminder;
    using Entry = PillEntry;
    using Record = PillRecord;
    using RecordTraits = PillRecordTraits;
    using EnumInterface = IEnumZorazPills;
    using Enumerator = PillEnumerator;

    static constexpr const char* kModuleName = kModuleNameMedication;
    static constexpr const char* kExpireEvent = kEventMedicationExpire;
    // pills.dat is the file whose layout pill_file.h describes.
    static constexpr const char* kDataFileName = "pills.dat";
    static constexpr const char* kDataFileValue = "PillFile";
    // The null-record result here is E_INVALIDARG; the appointment traits keep E_POINTER.
    static constexpr HRESULT kNullRecordResult = E_INVALIDARG;

    static const CLSID& ClassId() { return CLSID_Medication; }
    // Same order as the server's class table: CLSID_MedPropPage1 is MedSettingsPage and
    // CLSID_MedPropPage2 is PillPage.
    static std::array<const CLSID*, 2> Pages() { return {&CLSID_MedPropPage1, &CLSID_MedPropPage2}; }

    // Qualified with med:: so the namespace function is called, not this static member.
    static PillEntry FromRecord(const PillRecord& record) { return med::FromRecord(record); }
    static constexpr auto Parse = &ParsePillFile;
    static std::string Serialize(std::span<const PillEntry> pills) { return SerializePillFile(pills); }
};

}  // namespace zoraz::med
