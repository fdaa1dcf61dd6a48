// The kernel's table of registered events.
#include "kernel/event_table.h"

#include <limits>

#include "interfaces/event_names.h"
#include "platform/com/utf.h"

namespace zoraz::kernel {
namespace {

// Room for exactly the four base events; the first Add then finds no free entry and grows the
// table from 4 to 12.
constexpr size_t kInitialCapacity = 4;
constexpr size_t kGrowth = 8;

struct BaseEvent {
    const char* name;
    LONG id;
};
constexpr BaseEvent kBaseEvents[] = {
    {kEventBaseNewEvent, kEventIdBaseNewEvent},
    {kEventBaseRemoveEvent, kEventIdBaseRemoveEvent},
    {kEventBaseNewModule, kEventIdBaseNewModule},
    {kEventBaseRemoveModule, kEventIdBaseRemoveModule},
};

}  // namespace

EventTable::EventTable()
{
    entries_.resize(kInitialCapacity);
    size_t i = 0;
    for (const BaseEvent& base : kBaseEvents)
        entries_[i++] = EventEntry{base.name, base.id, base.id};
}

HRESULT EventTable::Add(std::string_view name, bool paired, LONG* id, LONG* endId)
{
    const int64_t needed = paired ? 2 : 1;
    // A paired event takes next_ and next_ + 1, so both must fit a LONG: at the LONG maximum a
    // single event succeeds and a paired one fails.
    if (next_ + needed - 1 > std::numeric_limits<LONG>::max())
        return E_FAIL;

    std::string copy(name);  // may throw: nothing changed yet
    size_t slot = 0;
    while (slot < entries_.size() && entries_[slot].InUse())
        ++slot;
    // No free entry: the new one goes at the old size, e.g. 4 full entries grow to 12 and slot 4
    // is used.
    if (slot == entries_.size())
        entries_.resize(entries_.size() + kGrowth);  // may throw: nothing changed yet

    EventEntry& entry = entries_[slot];
    entry.name = std::move(copy);
    // Ids come only from the counter, so a removed event's ids are never handed out again.
    entry.id = static_cast<LONG>(next_++);
    entry.endId = paired ? static_cast<LONG>(next_++) : entry.id;
    *id = entry.id;
    if (endId != nullptr)
        *endId = entry.endId;
    return S_OK;
}

const EventEntry* EventTable::FindById(LONG id) const
{
    if (id == 0)
        return nullptr;
    for (const EventEntry& entry : entries_)
        if (entry.InUse() && (entry.id == id || entry.endId == id))
            return &entry;
    return nullptr;
}

const EventEntry* EventTable::FindByName(std::string_view name) const
{
    // Add does not reject duplicate names and freed entries are reused, so the earliest slot wins,
    // not the earliest registration.
    for (const EventEntry& entry : entries_)
        if (entry.InUse() && entry.name == name)
            return &entry;
    return nullptr;
}

bool EventTable::Remove(LONG id)
{
    if (id == 0)
        return false;
    for (EventEntry& entry : entries_) {
        if (entry.InUse() && entry.id == id) {
            // A default entry has id 0, which frees the slot.
            entry = EventEntry{};
            return true;
        }
    }
    return false;
}

std::vector<EventRecord> EventTable::Records() const
{
    std::vector<EventRecord> records;
    for (const EventEntry& entry : entries_) {
        if (!entry.InUse())
            continue;
        EventRecord record{};
        zoraz::com::CopyUtf8AsUtf16(entry.name, record.name, std::size(record.name));
        record.id = entry.id;
        record.endId = entry.endId;
        records.push_back(record);
    }
    return records;
}

}  // namespace zoraz::kernel
