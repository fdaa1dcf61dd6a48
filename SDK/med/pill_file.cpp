// Reading and writing the pill list's data file: the pill's record and texts in the reminders'
// list file shape.
#include "SDK/med/pill_file.h"

#include "SDK/reminders/list_codec.h"

namespace zoraz::med {
namespace {

using reminders::ByteReader;
using reminders::ByteWriter;

// The pill hooks for reminders::SerializeList and ParseList: Lengths carries the two text lengths
// read from a record to ReadTexts for the same pill.
struct PillFileFormat {
    using Entry = PillEntry;
    struct Lengths {
        uint32_t name = 0;
        uint32_t description = 0;
    };
    static constexpr const char* kNoun = "pill";
    static constexpr const char* kNouns = "pills";
    static constexpr const char* kLast = "the last pill's texts";
    // Each pill takes its record and at least two terminators.
    static constexpr size_t kMinEntryBytes = kPillFileRecordSize + 2;

    // 4 id + 8 pointer slots + 1 count + 3 filler + 5 × 4 timers + 4 + 4 lengths = 44 bytes,
    // matching kPillFileRecordSize.
    static void WriteRecord(ByteWriter& out, const PillEntry& p)
    {
        out.U32(p.id);
        out.U32(0);  // name pointer: means nothing on disk
        out.U32(0);  // description pointer
        out.U8(p.count);
        out.Zeros(3);
        // All five slots are written, whatever count says, so the record keeps its fixed size.
        for (ULONG timer : p.timerIds)
            out.U32(timer);
        out.U32(static_cast<uint32_t>(p.name.value_or("").size()));
        out.U32(static_cast<uint32_t>(p.description.value_or("").size()));
    }

    // Both texts are written even when missing or empty, so each pill adds at least two
    // terminators, as kMinEntryBytes counts.
    static void WriteTexts(ByteWriter& out, const PillEntry& p)
    {
        out.Text(p.name.value_or(""));
        out.Text(p.description.value_or(""));
    }

    // Reads the fields in the order WriteRecord writes them. A count over kMaxPillTimers, say 6,
    // fails the file after the whole record has been read.
    static bool ReadRecord(ByteReader& in, uint32_t i, PillEntry* p, Lengths* lengths, std::string* error)
    {
        in.U32(&p->id);
        in.Skip(8);  // the two pointer slots
        in.U8(&p->count);
        in.Skip(3);
        for (ULONG& timer : p->timerIds)
            in.U32(&timer);
        in.U32(&lengths->name);
        in.U32(&lengths->description);
        if (p->count > kMaxPillTimers)
            return reminders::FailWith(error, "pill " + std::to_string(i + 1) + " lists " +
                                                  std::to_string(p->count) + " timers; at most 5 are possible");
        return true;
    }

    static bool ReadTexts(ByteReader& in, uint32_t i, const Lengths& lengths, PillEntry* p, std::string* error)
    {
        std::string name, description;
        // The name is read before the description, as WriteTexts wrote them; either one falling
        // short fails the file.
        if (!in.Text(lengths.name, &name) || !in.Text(lengths.description, &description))
            return reminders::FailWith(error, "the texts of pill " + std::to_string(i + 1) + " are cut short");
        // Both texts are set even when empty, so every parsed pill has non-null texts.
        p->name = std::move(name);
        p->description = std::move(description);
        return true;
    }
};

}  // namespace

std::string SerializePillFile(std::span<const PillEntry> pills)
{
    return reminders::SerializeList<PillFileFormat>(pills);
}

bool ParsePillFile(std::span<const uint8_t> bytes, std::vector<PillEntry>* pills, std::string* error)
{
    return reminders::ParseList<PillFileFormat>(bytes, pills, error);
}

}  // namespace zoraz::med
