// The appointment tests' fixture.
#include "tests/appt/appt_fixture.h"

#include "SDK/appt/appt_file.h"
#include "platform/com/taskmem.h"
#include "tests/appt/appt_bytes.h"

namespace appttest {

// Frees the description's task memory and nulls the pointer, so the record can be reused or freed
// again without a double free.
void AppointmentsKind::Free(AppointmentRecord& r)
{
    CoTaskMemFree(r.description);
    r.description = nullptr;
}

ULONG AppointmentsKind::Add(IAppointmentReminder* m, std::optional<std::string> text)
{
    // The pointer refers to the by-value `text` parameter, which outlives the AddAppointment call;
    // time timer and advance stay 0, like an appointment made with New.
    AppointmentRecord r{0, 0, 0, text ? text->data() : nullptr};
    EXPECT_EQ(m->AddAppointment(&r), S_OK);
    return r.id;
}

Appointment AppointmentsKind::Read(IAppointmentReminder* m, ULONG id)
{
    AppointmentRecord r{};
    r.id = id;
    // A failed lookup returns a default Appointment, which is how the tests tell a missing id.
    if (m->GetAppointment(&r) != S_OK)
        return {};
    // The description is copied before Free releases it; none becomes "(null)" so it differs from
    // an empty string.
    Appointment a{r.id, r.timeTimer, r.advance, r.description ? r.description : "(null)"};
    Free(r);
    return a;
}

std::string AppointmentsKind::OneEntryFile(ULONG id, const std::string& text)
{
    remindertest::LeBytes b;
    b.U32(1);
    // The length slot is the text's byte count, for example 7 for "Dentist", and both timer fields
    // are 0.
    AppointmentFileRecord(b, 0, id, 0, static_cast<uint32_t>(text.size()), 0);
    b.Text(text);
    return b.Str();
}

std::vector<std::string> AppointmentsKind::BadFiles()
{
    using remindertest::LeBytes;
    LeBytes good;
    good.U32(1);
    AppointmentFileRecord(good, 3, 1, 0, 7, 0);
    good.Text("Dentist");
    // Returns three files: a 7-byte description with only 4 bytes left, a count of 0xFFFFFFFF over
    // a single record, and stray bytes after the description.
    return {
        good.Str().substr(0, good.Str().size() - 3),  // description cut short
        LeBytes().U32(0xFFFFFFFF).Raw(good.Str().substr(4)).Str(),
        good.Str() + "trailing",
    };
}

bool AppointmentsKind::Parse(const std::string& bytes, std::vector<Entry>* list)
{
    return zoraz::appt::ParseAppointmentFile(remindertest::AsBytes(bytes), list, nullptr);
}

ULONG AppointmentTest::AddAppointment(ULONG timeTimer, std::optional<std::string> description, ULONG advance)
{
    AppointmentRecord r{timeTimer, 0, advance, description ? description->data() : nullptr};
    EXPECT_EQ(appt_->AddAppointment(&r), S_OK);
    return r.id;
}

HRESULT AppointmentTest::ChangeAppointment(ULONG id, ULONG timeTimer, std::optional<std::string> description,
                                           ULONG advance)
{
    AppointmentRecord r{timeTimer, id, advance, description ? description->data() : nullptr};
    return appt_->ChangeAppointment(&r);
}

std::vector<Appointment> AppointmentTest::AllAppointments()
{
    std::vector<Appointment> out;
    ComPtr<IEnumZorazReminders> e;
    EXPECT_EQ(appt_->EnumAppointments(e.Put()), S_OK);
    AppointmentRecord r{};
    ULONG fetched = 0;
    // `e` is checked because EnumAppointments may have failed; each fetched description is copied,
    // then freed before the next fetch.
    while (e && e->Next(1, &r, &fetched) == S_OK) {
        out.push_back({r.id, r.timeTimer, r.advance, r.description ? r.description : "(null)"});
        AppointmentsKind::Free(r);
    }
    return out;
}

std::vector<ULONG> AppointmentTest::TimerIds()
{
    std::vector<ULONG> ids;
    ComPtr<IZorazTimer> timers = Find<IZorazTimer>();
    ComPtr<IEnumZorazTimers> e;
    // Without a timer module, or when enumeration fails, the list is empty rather than an error.
    if (!timers || FAILED(timers->EnumTimers(e.Put())))
        return ids;
    TimerRecord t{};
    ULONG fetched = 0;
    while (e->Next(1, &t, &fetched) == S_OK)
        ids.push_back(t.id);
    return ids;
}

void PrintTo(const Appointment& a, std::ostream* os)
{
    *os << "{id " << a.id << ", timer " << a.timeTimer << ", advance " << a.advance << ", \"" << a.description
        << "\"}";
}

}  // namespace appttest
