// MedicationModule: the medication reminder. Keeps the pill list (each pill lists up to five
// timers of the timer module and holds a reference on each), and when "Timer.Expire" names one
// of a pill's timers it speaks the prompt through the speech module, Repeats times.
#pragma once

#include <optional>
#include <string>

#include "SDK/med/medication_traits.h"
#include "SDK/reminders/reminder_module.h"

namespace zoraz::med {

class MedicationModule final : public reminders::ReminderModule<MedicationModule, MedicationTraits> {
public:
    MedicationModule() = default;

    // IMedicationReminder
    HRESULT GetPillCount(ULONG* count) override { return Count(count); }
    HRESULT EnumPills(IEnumZorazPills** e) override { return Enumerate(e); }
    HRESULT AddPill(PillRecord* record) override { return Add(record); }
    HRESULT ChangePill(const PillRecord* record) override { return Change(record); }
    HRESULT RemovePill(ULONG id) override { return Remove(id); }
    HRESULT GetPill(PillRecord* record) override { return Get(record); }
    HRESULT SetRepeats(ULONG repeats) override;
    HRESULT GetRepeats(ULONG* repeats) override;
    HRESULT SetPrompt(const char* prompt) override;
    HRESULT GetPrompt(char* buffer, int size) override;

private:
    ~MedicationModule() override = default;

    friend ReminderModule;

    void ResetSettings();
    void ReadSettings(RegKey& key, bool existed);
    void WriteSettings(RegKey& key);
    void Stopped();
    HRESULT CheckRecord(const PillRecord& record);
    HRESULT Added(ULONG id);
    HRESULT Changed(PillEntry* pill, const PillRecord& record);
    void Removed(const PillEntry& pill);
    void Remind(ULONG timerId);

    ULONG repeats_ = 1;
    std::optional<std::string> prompt_;
};

}  // namespace zoraz::med
