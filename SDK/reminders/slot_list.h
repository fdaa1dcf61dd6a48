// SlotList: the reminders' record lists. An array of fixed entries in which id 0 marks a free
// slot; a free slot is reused first, the array grows 8 slots at a time, and compaction (before
// a list is enumerated or saved) removes the free slots keeping the order. Slots keep their
// index between compactions, so a scan by index survives removals made during it.
#pragma once

#include <algorithm>
#include <new>
#include <vector>

#include "platform/com/types.h"

namespace zoraz::reminders {

template <class Entry>
class SlotList {
public:
    static constexpr size_t kGrowth = 8;

    size_t Capacity() const { return slots_.size(); }
    ULONG LiveCount() const { return live_; }
    Entry& At(size_t index) { return slots_[index]; }
    const Entry& At(size_t index) const { return slots_[index]; }

    // The slot holding `id`, or null; id 0 names nothing.
    Entry* Find(ULONG id)
    {
        if (id == 0)
            return nullptr;
        auto it = std::find_if(slots_.begin(), slots_.end(), [id](const Entry& e) { return e.id == id; });
        return it == slots_.end() ? nullptr : &*it;
    }

    // A free slot for a new entry (growing when none is free), reset to a default entry; null
    // when growing fails. The caller gives it a non-zero id and then calls Adopted().
    Entry* TakeFree()
    {
        auto it = std::find_if(slots_.begin(), slots_.end(), [](const Entry& e) { return e.id == 0; });
        if (it != slots_.end()) {
            *it = Entry{};
            return &*it;
        }
        size_t first = slots_.size();
        try {
            slots_.resize(first + kGrowth);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return &slots_[first];
    }
    void Adopted() { ++live_; }

    // Frees the slot (its id becomes 0, its contents are dropped).
    void Free(Entry* entry)
    {
        *entry = Entry{};
        --live_;
    }

    // Removes the free slots, keeping the order; the capacity becomes the live count.
    void Compact()
    {
        if (live_ == slots_.size())
            return;
        std::erase_if(slots_, [](const Entry& e) { return e.id == 0; });
        slots_.shrink_to_fit();
    }

    // The live entries in slot order.
    std::vector<Entry> Live() const
    {
        std::vector<Entry> out;
        out.reserve(live_);
        for (const Entry& e : slots_)
            if (e.id != 0)
                out.push_back(e);
        return out;
    }

    // Replaces the whole list (entries with id 0 are dropped).
    void Assign(std::vector<Entry> entries)
    {
        std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
        slots_ = std::move(entries);
        live_ = static_cast<ULONG>(slots_.size());
    }

    void Clear()
    {
        slots_.clear();
        slots_.shrink_to_fit();
        live_ = 0;
    }

private:
    std::vector<Entry> slots_;
    ULONG live_ = 0;
};

}  // namespace zoraz::reminders
