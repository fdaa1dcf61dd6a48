// The stored form of the timer list: consecutive 40-byte little-endian TimerRecords, written
// and read field by field.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "interfaces/timer.h"

namespace zoraz::timer {

inline constexpr size_t kStoredRecordSize = 40;

std::vector<uint8_t> EncodeTimerRecords(std::span<const TimerRecord> records);

// Reads at most `count` records, and only the whole records `bytes` holds: a short value gives
// fewer records, never bytes from past its end.
std::vector<TimerRecord> DecodeTimerRecords(std::span<const uint8_t> bytes, uint32_t count);

}  // namespace zoraz::timer
