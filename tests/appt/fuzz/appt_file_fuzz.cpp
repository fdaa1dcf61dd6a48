// Fuzz body for the appointment file reader.
#include "tests/appt/fuzz/appt_file_fuzz.h"

#include <cstdlib>

#include "SDK/appt/appt_file.h"

namespace appttest {

int FuzzAppointmentFile(const uint8_t* data, size_t size)
{
    using namespace zoraz::appt;
    std::vector<AppointmentEntry> list;
    std::string error;
    if (!ParseAppointmentFile({data, size}, &list, &error)) {
        if (error.empty() || !list.empty())
            std::abort();
        return 0;
    }
    if (4 + list.size() * kAppointmentFileRecordSize > size)
        std::abort();
    std::string again = SerializeAppointmentFile(list);
    std::vector<AppointmentEntry> reread;
    if (again.size() > size ||
        !ParseAppointmentFile({reinterpret_cast<const uint8_t*>(again.data()), again.size()}, &reread, nullptr))
        std::abort();
    // Records with id 0 are not written back, and a description that ends at once is none.
    std::erase_if(list, [](const AppointmentEntry& a) { return a.id == 0; });
    for (AppointmentEntry& a : list)
        if (a.description && a.description->empty())
            a.description.reset();
    if (reread != list)
        std::abort();
    return 0;
}

}  // namespace appttest
