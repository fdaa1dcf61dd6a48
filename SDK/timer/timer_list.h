// TimerList: the module's slot array of TimerRecords. Id 0 marks a free slot; a free slot is
// reused first and the array grows by 8; compaction drops the free slots, keeping order.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "interfaces/timer.h"

namespace zoraz::timer {

inline constexpr size_t kGrowBy = 8;

class TimerList {
public:
    size_t Capacity() const { return slots_.size(); }
    size_t LiveCount() const { return live_; }
    TimerRecord& Slot(size_t index) { return slots_[index]; }
    const TimerRecord& Slot(size_t index) const { return slots_[index]; }

    // The slot holding `id` (first match), or -1; id 0 never matches.
    long Find(ULONG id) const;

    // Takes the first free slot, growing by kGrowBy when there is none; -1 when growing fails
    // (nothing changes then). The slot's id must be set non-zero by the caller, then Occupied().
    long Allocate();
    void Occupied() { ++live_; }
    // Frees the slot (id 0); the slot keeps its place until compaction.
    void Free(size_t index);

    // Drops the free slots, keeping the live ones in order; false when out of memory (nothing
    // changes then).
    bool Compact();

    // Replaces the whole list with `records` as they are, slot for slot; records with id 0 are
    // free slots.
    void Load(std::vector<TimerRecord> records);

    // The live records, in slot order.
    std::vector<TimerRecord> LiveRecords() const;
    // The ids of the live records, in slot order.
    std::vector<ULONG> LiveIds() const;

private:
    std::vector<TimerRecord> slots_;
    size_t live_ = 0;
};

}  // namespace zoraz::timer
