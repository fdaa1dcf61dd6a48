// The timer slot array.
#include "SDK/timer/timer_list.h"

#include <new>

namespace zoraz::timer {

long TimerList::Find(ULONG id) const
{
    // Id 0 marks free slots, so it is never looked up.
    if (id == 0)
        return -1;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].id == id)
            return static_cast<long>(i);
    return -1;
}

long TimerList::Allocate()
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].id == 0)
            return static_cast<long>(i);
    size_t first = slots_.size();
    try {
        // New slots are TimerRecord{} with id 0; for example, a full 8-slot array grows to 16 and
        // slot 8 is returned.
        slots_.resize(first + kGrowBy, TimerRecord{});
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<long>(first);
}

void TimerList::Free(size_t index)
{
    // Only a slot that was live lowers the count, so freeing an already free slot leaves live_
    // unchanged.
    if (slots_[index].id != 0 && live_ > 0)
        --live_;
    slots_[index].id = 0;
}

bool TimerList::Compact()
{
    // Every slot is live, so there is nothing to drop.
    if (live_ == slots_.size())
        return true;
    try {
        // If LiveRecords throws, slots_ is left untouched.
        std::vector<TimerRecord> compacted = LiveRecords();
        slots_ = std::move(compacted);
    } catch (const std::bad_alloc&) {
        return false;
    }
    slots_.shrink_to_fit();
    return true;
}

void TimerList::Load(std::vector<TimerRecord> records)
{
    slots_ = std::move(records);
    // The count is rebuilt from the ids, because the records arrive without one.
    live_ = 0;
    for (const TimerRecord& r : slots_)
        if (r.id != 0)
            ++live_;
}

std::vector<TimerRecord> TimerList::LiveRecords() const
{
    std::vector<TimerRecord> live;
    live.reserve(live_);
    for (const TimerRecord& r : slots_)
        if (r.id != 0)
            live.push_back(r);
    return live;
}

std::vector<ULONG> TimerList::LiveIds() const
{
    std::vector<ULONG> ids;
    ids.reserve(live_);
    for (const TimerRecord& r : slots_)
        if (r.id != 0)
            ids.push_back(r.id);
    return ids;
}

}  // namespace zoraz::timer
