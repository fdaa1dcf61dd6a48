// The pill file reader's fuzz body: a plain function, run by the libFuzzer target and by the
// corpus replay test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace medtest {

// Parses `data` as a pill file. Anything may be refused, but with a reason; whatever is
// accepted must write back to bytes that parse to the same pills. Aborts on a broken rule;
// returns 0 otherwise.
int FuzzPillFile(const uint8_t* data, size_t size);

}  // namespace medtest
