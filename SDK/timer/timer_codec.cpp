// Serialising TimerRecords field by field.
#include "SDK/timer/timer_codec.h"

#include <algorithm>

namespace zoraz::timer {
namespace {

// Appends unsigned values least significant byte first.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void U16(uint16_t v) { Bytes(v, 2); }
    void U32(uint32_t v) { Bytes(v, 4); }
    void U64(uint64_t v) { Bytes(v, 8); }

private:
    // Byte i is bits 8i to 8i+7, so U16(0x0102) appends 0x02 then 0x01.
    void Bytes(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t>& out_;
};

class Reader {
public:
    explicit Reader(const uint8_t* p) : p_(p) {}
    uint16_t U16() { return static_cast<uint16_t>(Bytes(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Bytes(4)); }
    uint64_t U64() { return Bytes(8); }

private:
    // Reads n bytes at p_ as a little-endian value and moves past them; it is only handed the
    // start of a whole record.
    uint64_t Bytes(int n)
    {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(p_[i]) << (8 * i);
        p_ += n;
        return v;
    }
    const uint8_t* p_;
};

}  // namespace

std::vector<uint8_t> EncodeTimerRecords(std::span<const TimerRecord> records)
{
    std::vector<uint8_t> out;
    // Eight SYSTEMTIME words (16 bytes), the period (8) and four 32-bit fields (16) make the 40
    // bytes of kStoredRecordSize.
    out.reserve(records.size() * kStoredRecordSize);
    Writer w(out);
    for (const TimerRecord& r : records) {
        const SYSTEMTIME& t = r.nextExpiry;
        // This field order is the order DecodeTimerRecords reads back.
        for (WORD field : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
            w.U16(field);
        w.U64(r.period);
        w.U32(r.stopAfter);
        w.U32(r.remaining);
        w.U32(r.references);
        w.U32(r.id);
    }
    return out;
}

std::vector<TimerRecord> DecodeTimerRecords(std::span<const uint8_t> bytes, uint32_t count)
{
    // Example: 100 bytes with count 5 give min(5, 100 / 40) = 2 records; the last 20 bytes are
    // ignored.
    size_t whole = std::min<size_t>(count, bytes.size() / kStoredRecordSize);
    std::vector<TimerRecord> records(whole);
    for (size_t i = 0; i < whole; ++i) {
        // Each record gets its own Reader at offset i × 40, so it reads bytes i × 40 through i ×
        // 40 + 39.
        Reader r(bytes.data() + i * kStoredRecordSize);
        TimerRecord& out = records[i];
        SYSTEMTIME& t = out.nextExpiry;
        t.wYear = r.U16();
        t.wMonth = r.U16();
        t.wDayOfWeek = r.U16();
        t.wDay = r.U16();
        t.wHour = r.U16();
        t.wMinute = r.U16();
        t.wSecond = r.U16();
        t.wMilliseconds = r.U16();
        out.period = r.U64();
        out.stopAfter = r.U32();
        out.remaining = r.U32();
        out.references = r.U32();
        out.id = r.U32();
    }
    return records;
}

}  // namespace zoraz::timer
