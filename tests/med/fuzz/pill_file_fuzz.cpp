// Fuzz body for the pill file reader.
#include "tests/med/fuzz/pill_file_fuzz.h"

#include <cstdlib>

#include "SDK/med/pill_file.h"

namespace medtest {

int FuzzPillFile(const uint8_t* data, size_t size)
{
    using namespace zoraz::med;
    std::vector<PillEntry> pills;
    std::string error;
    if (!ParsePillFile({data, size}, &pills, &error)) {
        if (error.empty() || !pills.empty())
            std::abort();
        return 0;
    }
    // Every pill took at least its record and two terminators from the bytes.
    if (4 + pills.size() * (kPillFileRecordSize + 2) > size)
        std::abort();
    for (const PillEntry& p : pills)
        if (p.count > kMaxPillTimers || !p.name || !p.description)
            std::abort();
    std::string again = SerializePillFile(pills);
    std::vector<PillEntry> reread;
    if (again.size() > size ||
        !ParsePillFile({reinterpret_cast<const uint8_t*>(again.data()), again.size()}, &reread, nullptr))
        std::abort();
    // Records with id 0 are not written back; everything else must come back unchanged.
    std::erase_if(pills, [](const PillEntry& p) { return p.id == 0; });
    if (reread != pills)
        std::abort();
    return 0;
}

}  // namespace medtest
