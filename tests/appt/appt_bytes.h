// One 24-byte appointment record of the data file written by hand; the pointer slot holds
// `junk`, as an old writer may have left there.
#pragma once

#include <cstdint>

#include "tests/reminders_support/le_bytes.h"

namespace appttest {

inline void AppointmentFileRecord(remindertest::LeBytes& b, uint32_t timeTimer, uint32_t id, uint32_t advance,
                                  uint32_t length, uint32_t advanceTimer, uint32_t junk = 0)
{
    b.U32(timeTimer).U32(id).U32(advance).U32(junk).U32(length).U32(advanceTimer);
}

}  // namespace appttest
