// The medication reminder: PillRecord, IMedicationReminder and its enumerator.
#pragma once

#include <cstddef>

#include "interfaces/ids.h"
#include "interfaces/module.h"
#include "platform/com/unknown.h"

// A pill lists at most this many timers.
inline constexpr int kMaxPillTimers = 5;

// One pill as it crosses the interfaces. The texts are CoTaskMemAlloc strings (either may be
// null); a record the module hands out carries fresh copies that the receiver frees. This is the
// in-memory form with native pointers; the module writes its data file field by field.
struct PillRecord {
    ULONG id;                         // 0: a free slot, or (to AddPill) a pill still to be created
    char* name;                       // zero-terminated, or null
    char* description;                // zero-terminated, or null
    BYTE count;                       // valid entries of timerIds, 0 to kMaxPillTimers
    BYTE filler[3];                   // unused
    ULONG timerIds[kMaxPillTimers];   // ids of the timer module's timers; the first `count` count
};
static_assert(offsetof(PillRecord, name) == sizeof(void*));
static_assert(offsetof(PillRecord, count) == 3 * sizeof(void*));

struct IEnumZorazPills;

// Implemented by the medication reminder module; called by its property pages. The module speaks
// its prompt through the speech module when "Timer.Expire" names one of a pill's timers; it holds
// a reference (AddRefTimer) on every timer its pills list.
struct IMedicationReminder : IModule {
    ZORAZ_INTERFACE_IID(IID_IMedicationReminder);

    // Slot 7. The number of pills. E_POINTER for null.
    virtual HRESULT GetPillCount(ULONG* count) = 0;

    // Slot 8. A snapshot of the pills, in list order, texts copied.
    virtual HRESULT EnumPills(IEnumZorazPills** e) = 0;

    // Slot 9. Adds a pill from `*record` (texts copied) and writes its new id back into the
    // record. E_POINTER for null, E_INVALIDARG when count exceeds kMaxPillTimers, E_OUTOFMEMORY.
    virtual HRESULT AddPill(PillRecord* record) = 0;

    // Slot 10. Replaces the texts and timers of the pill `record->id`, taking and dropping timer
    // references for the timers added and removed. E_POINTER for null, E_INVALIDARG when count
    // exceeds kMaxPillTimers, E_FAIL when the id names no pill.
    virtual HRESULT ChangePill(const PillRecord* record) = 0;

    // Slot 11. Deletes the pill `id`, releasing its timers. E_FAIL when the id names no pill.
    virtual HRESULT RemovePill(ULONG id) = 0;

    // Slot 12. Fills `*record` with the pill `record->id`; the texts are new copies the caller
    // frees. E_INVALIDARG for null, E_FAIL when the id names no pill.
    virtual HRESULT GetPill(PillRecord* record) = 0;

    // Slots 13, 14. How many times each reminder is spoken. GetRepeats: E_INVALIDARG for null.
    virtual HRESULT SetRepeats(ULONG repeats) = 0;
    virtual HRESULT GetRepeats(ULONG* repeats) = 0;

    // Slot 15. The reminder text, with its placeholders. E_OUTOFMEMORY.
    virtual HRESULT SetPrompt(const char* prompt) = 0;

    // Slot 16. Copies the prompt into `buffer`, truncated to `size` bytes including the
    // terminator. S_FALSE when there is none.
    virtual HRESULT GetPrompt(char* buffer, int size) = 0;

    // Slots 17, 18. The pill list's data file; the list is written there at Terminate, not
    // reloaded. The setter refuses a path longer than 259 characters with E_INVALIDARG; the
    // getter fills `buffer` (kZorazPathSize bytes).
    virtual HRESULT SetDataFile(const char* path) = 0;
    virtual HRESULT GetDataFile(char* buffer) = 0;

protected:
    ~IMedicationReminder() = default;
};

// A snapshot of pills. Implemented by the medication module; called by its pages. Same slot order
// and all-or-nothing Next as IEnumZorazTimers.
struct IEnumZorazPills : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IEnumZorazPills);

    // Slot 3. Back to the first record.
    virtual HRESULT Reset() = 0;

    // Slot 4. Skips `count` records; S_FALSE, position unchanged, when fewer remain.
    virtual HRESULT Skip(ULONG count) = 0;

    // Slot 5. Copies the next `count` records, all or nothing (S_FALSE when fewer remain;
    // E_POINTER for a null pointer). Each record's texts are fresh copies the caller frees.
    virtual HRESULT Next(ULONG count, PillRecord* records, ULONG* fetched) = 0;

    // Slot 6. A new enumerator with its own deep copy, at the same position.
    virtual HRESULT Clone(IEnumZorazPills** e) = 0;

protected:
    ~IEnumZorazPills() = default;
};
