// The shape every reminder's data file has, written once: a 32-bit count N, then N fixed-size
// records in list order, then the records' texts in the same order. A Format struct gives the
// rest:
//
//   using Entry = ...;                    // a list entry; id 0 marks a free slot (not written)
//   struct Lengths { ... };               // what a record says about its texts
//   static constexpr const char* kNoun;   // "pill": for the error texts
//   static constexpr const char* kNouns;  // "pills"
//   static constexpr const char* kLast;   // what ends the file: "the last pill's texts"
//   static constexpr size_t kMinEntryBytes;  // the fewest bytes an entry takes in the file
//   static void WriteRecord(ByteWriter&, const Entry&);
//   static void WriteTexts(ByteWriter&, const Entry&);
//   static bool ReadRecord(ByteReader&, uint32_t index, Entry*, Lengths*, std::string* error);
//   static bool ReadTexts(ByteReader&, uint32_t index, const Lengths&, Entry*, std::string* error);
//
// Reading trusts nothing: the count is checked against the bytes present before anything is
// allocated, every field read is bounded, and bytes after the last text are an error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "SDK/reminders/byte_io.h"

namespace zoraz::reminders {

// Sets `*error` (when asked for) and answers false, for the readers' failure paths.
inline bool FailWith(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

// The file's bytes for `list`; entries with id 0 are skipped.
template <class Format>
std::string SerializeList(std::span<const typename Format::Entry> list)
{
    uint32_t n = 0;
    for (const auto& e : list)
        n += e.id != 0;
    ByteWriter out;
    out.U32(n);
    for (const auto& e : list)
        if (e.id != 0)
            Format::WriteRecord(out, e);
    for (const auto& e : list)
        if (e.id != 0)
            Format::WriteTexts(out, e);
    return out.Take();
}

// Parses a whole file. On success `*list` holds every entry; on failure it is empty and
// `*error` (may be null) says what is wrong.
template <class Format>
bool ParseList(std::span<const uint8_t> bytes, std::vector<typename Format::Entry>* list, std::string* error)
{
    list->clear();
    ByteReader in(bytes);
    uint32_t n = 0;
    if (!in.U32(&n))
        return FailWith(error, std::string("the file is shorter than its 4-byte ") + Format::kNoun + " count");
    if (n > in.Remaining() / Format::kMinEntryBytes)
        return FailWith(error, "the file claims " + std::to_string(n) + " " + Format::kNouns + " but holds " +
                                   std::to_string(bytes.size()) + " bytes");

    std::vector<typename Format::Entry> entries(n);
    std::vector<typename Format::Lengths> lengths(n);
    for (uint32_t i = 0; i < n; ++i)
        if (!Format::ReadRecord(in, i, &entries[i], &lengths[i], error))
            return false;
    for (uint32_t i = 0; i < n; ++i)
        if (!Format::ReadTexts(in, i, lengths[i], &entries[i], error))
            return false;
    if (in.Remaining() != 0)
        return FailWith(error, std::to_string(in.Remaining()) + " bytes follow " + Format::kLast);
    *list = std::move(entries);
    return true;
}

}  // namespace zoraz::reminders
