// The appointment list's data file ("appt.dat"), little-endian, field by field:
//
//   offset 0       N, unsigned 32-bit: the number of appointments
//   offset 4       N records of 24 bytes, in list order:
//                    0  time timer          u32
//                    4  id                  u32
//                    8  advance             u32, seconds
//                   12  description         u32, a pointer slot: written 0, never read
//                   16  description length  u32, characters without the terminator; 0: none
//                   20  advance timer       u32
//   4 + N × 24     for each appointment in order whose description length is not 0: its
//                  characters and a zero byte; an appointment without one contributes nothing
//
// No signature, version or checksum. The parser checks every count and length against the
// bytes present before allocating. Both functions are pure so a fuzzer can drive the parser.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "SDK/appt/appointment_entry.h"

namespace zoraz::appt {

inline constexpr size_t kAppointmentFileRecordSize = 24;

// The file's bytes for `list` (entries with id 0 are skipped). An empty description is saved
// as none.
std::string SerializeAppointmentFile(std::span<const AppointmentEntry> list);

// Parses a whole file. On success `*list` holds every appointment (a description only where
// the file has one); on failure it is empty and `*error` (may be null) says what is wrong.
bool ParseAppointmentFile(std::span<const uint8_t> bytes, std::vector<AppointmentEntry>* list,
                          std::string* error);

}  // namespace zoraz::appt
