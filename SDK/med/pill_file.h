// The pill list's data file ("pills.dat"), little-endian, field by field:
//
//   offset 0       N, unsigned 32-bit: the number of pills
//   offset 4       N records of 44 bytes, in list order:
//                    0  id            u32
//                    4  name          u32, a pointer slot: written 0, never read
//                    8  description   u32, a pointer slot: written 0, never read
//                   12  count         u8, 0 to 5
//                   13  filler        3 bytes: written 0, never read
//                   16  timer ids     5 × u32; the first `count` are valid
//                   36  name length   u32, characters without the terminator
//                   40  description length  u32
//   4 + N × 44     for each pill in order: its name and a zero byte, then its description and
//                  a zero byte (a missing text is written as an empty one)
//
// No signature, version or checksum. The parser trusts nothing: every count and length is
// checked against the bytes present before anything is allocated. Both functions are pure
// (bytes in, bytes out) so a fuzzer can drive the parser.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "SDK/med/pill_entry.h"

namespace zoraz::med {

inline constexpr size_t kPillFileRecordSize = 44;

// The file's bytes for `pills` (entries with id 0 are skipped).
std::string SerializePillFile(std::span<const PillEntry> pills);

// Parses a whole file. On success `*pills` holds every pill, with non-null texts; on failure it
// is empty and `*error` (may be null) says what is wrong.
bool ParsePillFile(std::span<const uint8_t> bytes, std::vector<PillEntry>* pills, std::string* error);

}  // namespace zoraz::med
