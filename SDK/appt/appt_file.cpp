// Reading and writing the appointment list's data file.
#include "SDK/appt/appt_file.h"

#include "SDK/reminders/byte_io.h"

namespace zoraz::appt {

using reminders::ByteReader;
using reminders::ByteWriter;

std::string SerializeAppointmentFile(std::span<const AppointmentEntry> list)
{
    ULONG n = 0;
    for (const AppointmentEntry& a : list)
        n += a.id != 0;
    ByteWriter out;
    out.U32(n);
    for (const AppointmentEntry& a : list) {
        if (a.id == 0)
            continue;
        out.U32(a.timeTimer);
        out.U32(a.id);
        out.U32(a.advance);
        out.U32(0);  // description pointer: means nothing on disk
        out.U32(static_cast<uint32_t>(a.description.value_or("").size()));
        out.U32(a.advanceTimer);
    }
    for (const AppointmentEntry& a : list)
        if (a.id != 0 && a.description && !a.description->empty())
            out.Text(*a.description);
    return out.Take();
}

namespace {

bool Fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

}  // namespace

bool ParseAppointmentFile(std::span<const uint8_t> bytes, std::vector<AppointmentEntry>* list,
                          std::string* error)
{
    list->clear();
    ByteReader in(bytes);
    uint32_t n = 0;
    if (!in.U32(&n))
        return Fail(error, "the file is shorter than its 4-byte appointment count");
    if (n > in.Remaining() / kAppointmentFileRecordSize)
        return Fail(error, "the file claims " + std::to_string(n) + " appointments but holds " +
                               std::to_string(bytes.size()) + " bytes");

    std::vector<AppointmentEntry> entries(n);
    std::vector<uint32_t> lengths(n);
    for (uint32_t i = 0; i < n; ++i) {
        AppointmentEntry& a = entries[i];
        in.U32(&a.timeTimer);
        in.U32(&a.id);
        in.U32(&a.advance);
        in.Skip(4);  // the pointer slot
        in.U32(&lengths[i]);
        in.U32(&a.advanceTimer);
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (lengths[i] == 0)
            continue;
        std::string text;
        if (!in.Text(lengths[i], &text))
            return Fail(error, "the description of appointment " + std::to_string(i + 1) + " is cut short");
        entries[i].description = std::move(text);
    }
    if (in.Remaining() != 0)
        return Fail(error, std::to_string(in.Remaining()) + " bytes follow the last description");
    *list = std::move(entries);
    return true;
}

}  // namespace zoraz::appt
