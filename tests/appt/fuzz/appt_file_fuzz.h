// The appointment file reader's fuzz body: a plain function, run by the libFuzzer target and by
// the corpus replay test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace appttest {

// Parses `data` as an appointment file. Anything may be refused, but with a reason; whatever
// is accepted must write back to bytes that parse to the same appointments. Aborts on a broken
// rule; returns 0 otherwise.
int FuzzAppointmentFile(const uint8_t* data, size_t size);

}  // namespace appttest
