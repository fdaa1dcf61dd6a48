// Reading and writing the appointment list's data file: the appointment's record and
// description in the reminders' list file shape.
#include "SDK/appt/appt_file.h"

#include "SDK/reminders/list_codec.h"

namespace zoraz::appt {
namespace {

using reminders::ByteReader;
using reminders::ByteWriter;

struct AppointmentFileFormat {
    using Entry = AppointmentEntry;
    using Lengths = uint32_t;  // the description's
    static constexpr const char* kNoun = "appointment";
    static constexpr const char* kNouns = "appointments";
    static constexpr const char* kLast = "the last description";
    static constexpr size_t kMinEntryBytes = kAppointmentFileRecordSize;

    static void WriteRecord(ByteWriter& out, const AppointmentEntry& a)
    {
        out.U32(a.timeTimer);
        out.U32(a.id);
        out.U32(a.advance);
        out.U32(0);  // description pointer: means nothing on disk
        out.U32(static_cast<uint32_t>(a.description.value_or("").size()));
        out.U32(a.advanceTimer);
    }

    // An appointment without a description (or with an empty one) contributes nothing.
    static void WriteTexts(ByteWriter& out, const AppointmentEntry& a)
    {
        if (a.description && !a.description->empty())
            out.Text(*a.description);
    }

    static bool ReadRecord(ByteReader& in, uint32_t, AppointmentEntry* a, uint32_t* length, std::string*)
    {
        in.U32(&a->timeTimer);
        in.U32(&a->id);
        in.U32(&a->advance);
        in.Skip(4);  // the pointer slot
        in.U32(length);
        in.U32(&a->advanceTimer);
        return true;
    }

    static bool ReadTexts(ByteReader& in, uint32_t i, uint32_t length, AppointmentEntry* a, std::string* error)
    {
        if (length == 0)
            return true;
        std::string text;
        if (!in.Text(length, &text))
            return reminders::FailWith(error, "the description of appointment " + std::to_string(i + 1) +
                                                  " is cut short");
        a->description = std::move(text);
        return true;
    }
};

}  // namespace

std::string SerializeAppointmentFile(std::span<const AppointmentEntry> list)
{
    return reminders::SerializeList<AppointmentFileFormat>(list);
}

bool ParseAppointmentFile(std::span<const uint8_t> bytes, std::vector<AppointmentEntry>* list,
                          std::string* error)
{
    return reminders::ParseList<AppointmentFileFormat>(bytes, list, error);
}

}  // namespace zoraz::appt
