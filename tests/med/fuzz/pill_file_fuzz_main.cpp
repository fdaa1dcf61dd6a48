// libFuzzer entry of the pill file reader (built with ZORAZ_FUZZ; run it over tests/med/corpus).
#include "tests/med/fuzz/pill_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return medtest::FuzzPillFile(data, size);
}
