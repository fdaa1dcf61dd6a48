// The appointment tests' fixture.
#include "tests/appt/appt_fixture.h"

#include "platform/com/taskmem.h"

namespace appttest {

void AppointmentTest::RegisterOnce(remindertest::Voice voice)
{
    if (!registered_)
        Register("Datewise.so", voice);
    registered_ = true;
}

void AppointmentTest::Start(remindertest::Voice voice)
{
    appt_.Reset();
    RegisterOnce(voice);
    StartKernel();
    ASSERT_EQ(Load(CLSID_Appointments), S_OK);
    appt_ = Find<IAppointmentReminder>();
    ASSERT_TRUE(appt_);
}

void AppointmentTest::Restart()
{
    appt_.Reset();
    StopKernel();
    Start();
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

AppointmentTest::Appointment AppointmentTest::GetAppointment(ULONG id)
{
    AppointmentRecord r{};
    r.id = id;
    if (appt_->GetAppointment(&r) != S_OK)
        return {};
    Appointment a{r.id, r.timeTimer, r.advance, r.description ? r.description : "(null)"};
    CoTaskMemFree(r.description);
    return a;
}

std::vector<AppointmentTest::Appointment> AppointmentTest::AllAppointments()
{
    std::vector<Appointment> out;
    ComPtr<IEnumZorazReminders> e;
    EXPECT_EQ(appt_->EnumAppointments(e.Put()), S_OK);
    AppointmentRecord r{};
    ULONG fetched = 0;
    while (e && e->Next(1, &r, &fetched) == S_OK) {
        out.push_back({r.id, r.timeTimer, r.advance, r.description ? r.description : "(null)"});
        CoTaskMemFree(r.description);
    }
    return out;
}

std::string AppointmentTest::DataFile()
{
    char path[kZorazPathSize] = {};
    EXPECT_EQ(appt_->GetDataFile(path), S_OK);
    return path;
}

std::vector<ULONG> AppointmentTest::TimerIds()
{
    std::vector<ULONG> ids;
    ComPtr<IZorazTimer> timers = Find<IZorazTimer>();
    ComPtr<IEnumZorazTimers> e;
    if (!timers || FAILED(timers->EnumTimers(e.Put())))
        return ids;
    TimerRecord t{};
    ULONG fetched = 0;
    while (e->Next(1, &t, &fetched) == S_OK)
        ids.push_back(t.id);
    return ids;
}

void PrintTo(const AppointmentTest::Appointment& a, std::ostream* os)
{
    *os << "{id " << a.id << ", timer " << a.timeTimer << ", advance " << a.advance << ", \"" << a.description
        << "\"}";
}

}  // namespace appttest
