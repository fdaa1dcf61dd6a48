// The system's persistent timers: TimerRecord, IZorazTimer and its enumerator.
#pragma once

#include <cstddef>

#include "interfaces/ids.h"
#include "interfaces/module.h"
#include "platform/com/unknown.h"

// Timer periods count 100-nanosecond ticks.
inline constexpr ULONGLONG kTimerTicksPerSecond = 10'000'000;

// One timer: 40 bytes, little-endian, no padding. The same bytes are used in memory, across the
// interfaces and in the timer module's stored list.
struct TimerRecord {
    SYSTEMTIME nextExpiry;  // local time; wDayOfWeek is carried but never read
    ULONGLONG period;       // recurrence period in ticks; 0 makes the timer one-shot
    ULONG stopAfter;        // 0: recur without end; N: fire N + 1 times in all
    ULONG remaining;        // recurrences still allowed; the module keeps it, counting down
    ULONG references;       // number of holders; the creator counts as one
    ULONG id;               // 0: a free slot, or (to AddTimer) a timer still to be created
};
static_assert(sizeof(TimerRecord) == 40);
static_assert(offsetof(TimerRecord, period) == 16);
static_assert(offsetof(TimerRecord, stopAfter) == 24);
static_assert(offsetof(TimerRecord, remaining) == 28);
static_assert(offsetof(TimerRecord, references) == 32);
static_assert(offsetof(TimerRecord, id) == 36);

struct IEnumZorazTimers;

// Implemented by the timer module; called by its property page and by the reminders, which hold
// timer ids and react to "Timer.Expire".
//
// The module fires, with the timer id as parameter: "Timer.Expire" when a timer comes due (the
// record still holds the expiry that is firing), "Timer.New", "Timer.Change" and "Timer.Remove"
// when its list changes.
struct IZorazTimer : IModule {
    ZORAZ_INTERFACE_IID(IID_IZorazTimer);

    // Slot 7. Switches expiry processing on (a scheduling pass follows a second later) or off.
    // S_OK.
    virtual HRESULT SetEnabled(BOOL on) = 0;

    // Slot 8. S_OK when enabled, S_FALSE when not.
    virtual HRESULT IsEnabled() = 0;

    // Slot 9. The number of live timers. E_POINTER for null.
    virtual HRESULT GetTimerCount(ULONG* count) = 0;

    // Slot 10. A snapshot of the live timers, in list order. E_OUTOFMEMORY.
    virtual HRESULT EnumTimers(IEnumZorazTimers** e) = 0;

    // Slot 11. Creates a timer from `*record` (its id 0); writes the new id back into the
    // record, with references 1, and fires "Timer.New". E_POINTER for null.
    virtual HRESULT AddTimer(TimerRecord* record) = 0;

    // Slot 12. One more holder for timer `id`. E_FAIL when `id` is 0 or names no timer.
    virtual HRESULT AddRefTimer(ULONG id) = 0;

    // Slot 13. Replaces the timer `record->id` with `*record`, restarting its remaining count
    // (in the caller's record too), and fires "Timer.Change". E_POINTER for null, E_FAIL when
    // the id names no timer.
    virtual HRESULT ChangeTimer(TimerRecord* record) = 0;

    // Slot 14. One holder fewer; at none the timer is deleted and "Timer.Remove" fired. E_FAIL
    // when `id` is 0 or names no timer.
    virtual HRESULT ReleaseTimer(ULONG id) = 0;

    // Slot 15. Fills `*record` with the timer `record->id`. E_POINTER for null, E_FAIL when the
    // id names no timer.
    virtual HRESULT GetTimer(TimerRecord* record) = 0;

protected:
    ~IZorazTimer() = default;
};

// A snapshot of timers. Implemented by the timer module; called by users of IZorazTimer.
// The reminders' enumerators (IEnumZorazPills, IEnumZorazReminders) share this slot order.
struct IEnumZorazTimers : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IEnumZorazTimers);

    // Slot 3. Back to the first record.
    virtual HRESULT Reset() = 0;

    // Slot 4. Skips `count` records; S_FALSE, position unchanged, when fewer remain.
    virtual HRESULT Skip(ULONG count) = 0;

    // Slot 5. Copies the next `count` records, all or nothing: E_POINTER when `records` or
    // `fetched` is null; S_FALSE, nothing copied and `*fetched` untouched, when fewer remain;
    // else `*fetched` = `count`, S_OK.
    virtual HRESULT Next(ULONG count, TimerRecord* records, ULONG* fetched) = 0;

    // Slot 6. A new enumerator with its own copy of the snapshot, at the same position.
    virtual HRESULT Clone(IEnumZorazTimers** e) = 0;

protected:
    ~IEnumZorazTimers() = default;
};
