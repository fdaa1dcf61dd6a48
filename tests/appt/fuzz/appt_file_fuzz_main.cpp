// libFuzzer entry of the appointment file reader (built with ZORAZ_FUZZ; run it over
// tests/appt/corpus).
#include "tests/appt/fuzz/appt_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return appttest::FuzzAppointmentFile(data, size);
}
