// The rules every reminder's data file reader keeps, on any bytes at all: a refusal gives a
// reason and no entries; an accepted file held at least the fewest bytes per entry, its
// entries are valid, and it writes back to bytes no longer than it that read back to the same
// entries. The fuzz bodies of the reminders' readers are this with their own rules; aborts on a
// broken rule, returns 0 otherwise.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace remindertest {

// `parse` and `serialize` are the format's reader and writer; `valid` checks one accepted
// entry; `asWritten` turns an accepted entry into what the writer makes of it.
template <class Entry, class Parse, class Serialize, class Valid, class AsWritten>
int FuzzListFile(const uint8_t* data, size_t size, Parse parse, Serialize serialize, size_t minEntryBytes,
                 Valid valid, AsWritten asWritten)
{
    std::vector<Entry> list;
    std::string error;
    if (!parse(std::span<const uint8_t>(data, size), &list, &error)) {
        if (error.empty() || !list.empty())
            std::abort();
        return 0;
    }
    if (4 + list.size() * minEntryBytes > size)
        std::abort();
    for (const Entry& e : list)
        if (!valid(e))
            std::abort();
    std::string again = serialize(list);
    std::vector<Entry> reread;
    if (again.size() > size ||
        !parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(again.data()), again.size()), &reread,
               nullptr))
        std::abort();
    // Records with id 0 are not written back; everything else must come back as written.
    std::erase_if(list, [](const Entry& e) { return e.id == 0; });
    for (Entry& e : list)
        asWritten(e);
    if (reread != list)
        std::abort();
    return 0;
}

}  // namespace remindertest
