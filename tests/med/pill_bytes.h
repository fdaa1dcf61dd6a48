// One 44-byte pill record of the data file written by hand; the pointer slots and the filler
// hold `junk`, as an old writer may have left there.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/reminders_support/le_bytes.h"

namespace medtest {

inline void PillFileRecord(remindertest::LeBytes& b, uint32_t id, std::vector<uint32_t> timers, uint32_t nameLength,
                           uint32_t descriptionLength, uint32_t junk = 0)
{
    b.U32(id).U32(junk).U32(junk).U8(static_cast<uint8_t>(timers.size())).Fill(3, static_cast<uint8_t>(junk));
    timers.resize(5);
    for (uint32_t t : timers)
        b.U32(t);
    b.U32(nameLength).U32(descriptionLength);
}

}  // namespace medtest
