// MedicationModule: the medication reminder. Keeps the pill list (each pill lists up to five
// timers of the timer module and holds a reference on each), and when "Timer.Expire" names one
// of a pill's timers it speaks the prompt through the speech module, Repeats times.
#pragma once

#include <optional>
#include <string>

#include "SDK/med/pill_entry.h"
#include "SDK/reminders/reminder_links.h"
#include "SDK/reminders/slot_list.h"
#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/medication.h"

namespace zoraz::med {

class MedicationModule final
    : public ComObject<MedicationModule, IMedicationReminder, Alias<IModule, IMedicationReminder>,
                       IZorazEventSink, IZorazBaseEvents, ISpecifyPropertyPages> {
public:
    MedicationModule() = default;

    // IModule
    HRESULT Initialize(IZorazKernel* kernel) override;
    HRESULT Terminate() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT GetName(char* buffer, int size) override;

    // IMedicationReminder
    HRESULT GetPillCount(ULONG* count) override;
    HRESULT EnumPills(IEnumZorazPills** e) override;
    HRESULT AddPill(PillRecord* record) override;
    HRESULT ChangePill(const PillRecord* record) override;
    HRESULT RemovePill(ULONG id) override;
    HRESULT GetPill(PillRecord* record) override;
    HRESULT SetRepeats(ULONG repeats) override;
    HRESULT GetRepeats(ULONG* repeats) override;
    HRESULT SetPrompt(const char* prompt) override;
    HRESULT GetPrompt(char* buffer, int size) override;
    HRESULT SetDataFile(const char* path) override;
    HRESULT GetDataFile(char* buffer) override;

    // IZorazEventSink
    HRESULT OnEvent(LONG id, LONG param) override;

    // IZorazBaseEvents
    HRESULT OnNewEvent(const char* name) override;
    HRESULT OnRemoveEvent(const char* name) override;
    HRESULT OnNewModule(IModule*) override { return S_OK; }
    HRESULT OnRemoveModule(IModule*) override { return S_OK; }

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;

private:
    ~MedicationModule() override = default;

    HRESULT Start(IZorazKernel* kernel);
    void LoadSettings();
    HRESULT LoadDataFile();
    void Save();
    void Remind(ULONG timerId);
    void ReleaseAll();

    reminders::ReminderLinks links_;

    reminders::SlotList<PillEntry> pills_;
    ULONG nextId_ = 1;
    ULONG repeats_ = 1;
    std::optional<std::string> prompt_;
    std::string dataFile_;
    // Set once Initialize succeeded: only then does Terminate write the settings and the list,
    // so a file that failed to load is never overwritten by an empty list.
    bool started_ = false;
};

}  // namespace zoraz::med
