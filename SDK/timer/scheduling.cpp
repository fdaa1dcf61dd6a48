// The scheduling pass.
#include "SDK/timer/scheduling.h"

#include "platform/clock/local_time.h"

namespace zoraz::timer {
namespace {

using zoraz::clock::SystemTimeToTicks;
using zoraz::clock::TicksToSystemTime;

bool Spent(const TimerRecord& r)
{
    return r.period == 0 || (r.stopAfter != 0 && r.remaining == 0);
}

// `t` + `periods` × `period`, when that is still a representable time.
bool Shift(int64_t t, uint64_t periods, uint64_t period, int64_t* out)
{
    unsigned __int128 shifted = static_cast<unsigned __int128>(periods) * period + static_cast<uint64_t>(t);
    if (shifted > static_cast<unsigned __int128>(zoraz::clock::MaxTicks()))
        return false;
    *out = static_cast<int64_t>(shifted);
    return true;
}

bool StoreExpiry(TimerRecord& r, int64_t t)
{
    SYSTEMTIME time{};
    if (!TicksToSystemTime(t, &time))
        return false;
    r.nextExpiry = time;
    return true;
}

// The record's slot: where it was, unless listeners moved it.
long Locate(const TimerList& list, ULONG id, size_t hint)
{
    if (hint < list.Capacity() && list.Slot(hint).id == id)
        return static_cast<long>(hint);
    return list.Find(id);
}

}  // namespace

bool CatchUp(TimerRecord& r, int64_t* t, int64_t* d)
{
    const bool limited = r.stopAfter != 0;
    if (*d >= 0 || r.period == 0 || (limited && r.remaining == 0))
        return true;
    // Periods needed to reach now or later, cut to the recurrences left.
    uint64_t behind = static_cast<uint64_t>(-*d);
    uint64_t periods = behind / r.period + (behind % r.period != 0 ? 1 : 0);
    if (limited && periods > r.remaining)
        periods = r.remaining;
    int64_t shifted = 0;
    if (!Shift(*t, periods, r.period, &shifted))
        return false;
    *d += shifted - *t;
    *t = shifted;
    if (limited)
        r.remaining -= static_cast<ULONG>(periods);
    return StoreExpiry(r, *t);
}

bool FiredExpiries::AlreadyFired(ULONG id, int64_t expiry) const
{
    auto it = fired_.find(id);
    return it != fired_.end() && it->second == expiry;
}

PassResult RunSchedulingPass(TimerList& list, int64_t now, FiredExpiries& fired, const ExpireFn& expire)
{
    PassResult result;
    if (list.LiveCount() == 0)
        return result;
    // Listeners may release timers or compact the list while the pass runs, so it walks the ids
    // present at its start and finds each one again; timers they add get a pass of their own.
    const std::vector<ULONG> ids = list.LiveIds();
    size_t hint = 0;
    for (ULONG id : ids) {
        long slot = Locate(list, id, hint);
        if (slot < 0)
            continue;
        hint = static_cast<size_t>(slot) + 1;
        TimerRecord& record = list.Slot(static_cast<size_t>(slot));
        int64_t t = 0;
        if (!SystemTimeToTicks(record.nextExpiry, &t))
            continue;  // an expiry that names no time never comes due
        int64_t d = t - now;
        if (!CatchUp(record, &t, &d))
            continue;

        if (IsDue(d)) {
            if (fired.AlreadyFired(id, t))
                continue;  // spent at this very expiry in an earlier pass
            fired.Remember(id, t);
            expire(id);
            slot = list.Find(id);
            if (slot < 0)
                continue;  // released by a listener
            TimerRecord& fresh = list.Slot(static_cast<size_t>(slot));
            int64_t now_t = 0;
            if (!SystemTimeToTicks(fresh.nextExpiry, &now_t))
                continue;
            if (now_t != t) {
                t = now_t;  // a listener rescheduled it: its expiry stands as set
            } else {
                if (Spent(fresh))
                    continue;  // stays in the list with its expiry until its holders release it
                int64_t next = 0;
                if (!Shift(t, 1, fresh.period, &next) || !StoreExpiry(fresh, next))
                    continue;
                t = next;
                if (fresh.remaining > 0)
                    --fresh.remaining;
            }
        }
        d = t - now;
        if (d >= 0 && (!result.found || d < result.best)) {
            result.best = d;
            result.found = true;
        }
    }
    return result;
}

uint64_t WakeupDelayMs(int64_t best)
{
    uint64_t ms = static_cast<uint64_t>(best) / 10'000;
    return ms > kWakeupLeadMs ? ms - kWakeupLeadMs : 0;
}

}  // namespace zoraz::timer
