// Reading and writing the pill list's data file.
#include "SDK/med/pill_file.h"

#include "SDK/reminders/byte_io.h"

namespace zoraz::med {

using reminders::ByteReader;
using reminders::ByteWriter;

std::string SerializePillFile(std::span<const PillEntry> pills)
{
    ULONG n = 0;
    for (const PillEntry& p : pills)
        n += p.id != 0;
    ByteWriter out;
    out.U32(n);
    for (const PillEntry& p : pills) {
        if (p.id == 0)
            continue;
        out.U32(p.id);
        out.U32(0);  // name pointer: means nothing on disk
        out.U32(0);  // description pointer
        out.U8(p.count);
        out.Zeros(3);
        for (ULONG timer : p.timerIds)
            out.U32(timer);
        out.U32(static_cast<uint32_t>(p.name.value_or("").size()));
        out.U32(static_cast<uint32_t>(p.description.value_or("").size()));
    }
    for (const PillEntry& p : pills) {
        if (p.id == 0)
            continue;
        out.Text(p.name.value_or(""));
        out.Text(p.description.value_or(""));
    }
    return out.Take();
}

namespace {

bool Fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

struct Lengths {
    uint32_t name = 0;
    uint32_t description = 0;
};

}  // namespace

bool ParsePillFile(std::span<const uint8_t> bytes, std::vector<PillEntry>* pills, std::string* error)
{
    pills->clear();
    ByteReader in(bytes);
    uint32_t n = 0;
    if (!in.U32(&n))
        return Fail(error, "the file is shorter than its 4-byte pill count");
    // Each pill takes its record and at least two terminators.
    if (n > in.Remaining() / (kPillFileRecordSize + 2))
        return Fail(error, "the file claims " + std::to_string(n) + " pills but holds " +
                               std::to_string(bytes.size()) + " bytes");

    std::vector<PillEntry> list(n);
    std::vector<Lengths> lengths(n);
    for (uint32_t i = 0; i < n; ++i) {
        PillEntry& p = list[i];
        in.U32(&p.id);
        in.Skip(8);  // the two pointer slots
        in.U8(&p.count);
        in.Skip(3);
        for (ULONG& timer : p.timerIds)
            in.U32(&timer);
        in.U32(&lengths[i].name);
        in.U32(&lengths[i].description);
        if (p.count > kMaxPillTimers)
            return Fail(error, "pill " + std::to_string(i + 1) + " lists " + std::to_string(p.count) +
                                   " timers; at most 5 are possible");
    }
    for (uint32_t i = 0; i < n; ++i) {
        std::string name, description;
        if (!in.Text(lengths[i].name, &name) || !in.Text(lengths[i].description, &description))
            return Fail(error, "the texts of pill " + std::to_string(i + 1) + " are cut short");
        list[i].name = std::move(name);
        list[i].description = std::move(description);
    }
    if (in.Remaining() != 0)
        return Fail(error, std::to_string(in.Remaining()) + " bytes follow the last pill's texts");
    *pills = std::move(list);
    return true;
}

}  // namespace zoraz::med
