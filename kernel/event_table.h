// The kernel's table of registered events: names, ids and end ids, and the id counter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/kernel.h"

namespace zoraz::kernel {

struct EventEntry {
    std::string name;
    LONG id = 0;     // 0 marks a free entry
    LONG endId = 0;  // equal to id for a single event, id + 1 for a paired one

    bool InUse() const { return id != 0; }
    bool Paired() const { return endId != id; }
};

// Entries keep their positions: a free entry is reused by the next registration and the table
// grows 8 entries at a time, so lookups by name and the enumeration follow the table order.
// Nothing here calls out of the kernel; callers that deliver events copy what they need first,
// because a delivery may change the table.
class EventTable {
public:
    // The four base events, always present.
    EventTable();

    // Registers `name` and hands out the next id (and the one after it for a paired event).
    // Ids only grow, so none is ever handed out twice. E_FAIL when the ids are used up;
    // throws std::bad_alloc before changing anything.
    HRESULT Add(std::string_view name, bool paired, LONG* id, LONG* endId);

    // The entry whose id or end id is `id` (never a free entry), or null. The pointer is valid
    // until the table changes.
    const EventEntry* FindById(LONG id) const;
    // The first entry in use with exactly this name, or null.
    const EventEntry* FindByName(std::string_view name) const;

    // Frees the entry whose id (not end id) is `id`; false when there is none.
    bool Remove(LONG id);

    // The entries in use, in table order, as the event enumerator hands them out.
    std::vector<EventRecord> Records() const;

    // Base events are part of the kernel, not of any publisher.
    static bool IsBaseId(LONG id) { return id >= 1 && id <= 4; }

private:
    std::vector<EventEntry> entries_;
    int64_t next_ = 0x10000;  // wider than an id, so running out is noticed, not wrapped
};

}  // namespace zoraz::kernel
