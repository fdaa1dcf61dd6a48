// Fuzz body for the appointment file reader.
#include "tests/appt/fuzz/appt_file_fuzz.h"

#include "SDK/appt/appt_file.h"
#include "tests/reminders_support/list_file_fuzz.h"

namespace appttest {

int FuzzAppointmentFile(const uint8_t* data, size_t size)
{
    using namespace zoraz::appt;
    return remindertest::FuzzListFile<AppointmentEntry>(
        data, size, &ParseAppointmentFile, &SerializeAppointmentFile, kAppointmentFileRecordSize,
        [](const AppointmentEntry&) { return true; },
        [](AppointmentEntry& a) {
            // A description that ends at once is written as none.
            if (a.description && a.description->empty())
                a.description.reset();
        });
}

}  // namespace appttest
