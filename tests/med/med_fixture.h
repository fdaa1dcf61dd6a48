// The medication tests' fixture: Dosely loaded through the real kernel with its timer and
// speech modules, and helpers to make pills. MedicationKind names the module for the cases
// every reminder shares.
#pragma once

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SDK/med/pill_entry.h"
#include "interfaces/ids.h"
#include "interfaces/medication.h"
#include "tests/reminders_support/reminder_module_fixture.h"

namespace medtest {

// A pill as GetPill reports it (texts "(null)" when null); id 0 when there is none.
struct Pill {
    ULONG id = 0;
    std::string name, description;
    std::vector<ULONG> timers;
    bool operator==(const Pill&) const = default;
};
void PrintTo(const Pill& pill, std::ostream* os);

struct MedicationKind {
    using Interface = IMedicationReminder;
    using Record = PillRecord;
    using EnumInterface = IEnumZorazPills;
    using Entry = zoraz::med::PillEntry;
    using Shown = Pill;

    static constexpr const char* kServer = "Dosely.so";
    static constexpr const char* kSettingsKey = "Software\\Korvane\\Medication Reminder";
    static constexpr const char* kDataFileValue = "PillFile";
    static constexpr const char* kDefaultFileName = "pills.dat";
    static constexpr const char* kListName = "pills";
    static constexpr ULONG kConfiguredNextId = 5;
    static constexpr HRESULT kNullRecordResult = E_INVALIDARG;
    static const CLSID& ClassId() { return CLSID_Medication; }

    static HRESULT Count(Interface* m, ULONG* count) { return m->GetPillCount(count); }
    static HRESULT Enumerate(Interface* m, EnumInterface** e) { return m->EnumPills(e); }
    static HRESULT Add(Interface* m, Record* r) { return m->AddPill(r); }
    static HRESULT Change(Interface* m, const Record* r) { return m->ChangePill(r); }
    static HRESULT Remove(Interface* m, ULONG id) { return m->RemovePill(id); }
    static HRESULT Get(Interface* m, Record* r) { return m->GetPill(r); }
    static void Free(Record& r);

    // A new pill named `text` (its description the same), with no timers; its id.
    static ULONG Add(Interface* m, std::optional<std::string> text);
    // The pill's name: the text Add gave it.
    static const char* Text(const Record& r) { return r.name; }
    // The pill `id` as GetPill reports it.
    static Pill Read(Interface* m, ULONG id);

    // A data file with one pill named `text`, and what the module then reports of it.
    static std::string OneEntryFile(ULONG id, const std::string& text);
    static Pill OneEntryShown(ULONG id, const std::string& text) { return {id, text, "", {}}; }
    // Files the module must refuse.
    static std::vector<std::string> BadFiles();
    static bool Parse(const std::string& bytes, std::vector<Entry>* list);
};

class MedicationTest : public remindertest::ReminderModuleTest<MedicationKind> {
public:
    using Pill = medtest::Pill;

protected:
    ULONG AddPill(std::optional<std::string> name, std::optional<std::string> description,
                  std::initializer_list<ULONG> timers);
    Pill GetPill(ULONG id) { return MedicationKind::Read(med_.Get(), id); }
    std::vector<Pill> AllPills();

    ComPtr<IMedicationReminder>& med_ = module_;
};

}  // namespace medtest
