// The appointments reminder loaded through the real kernel: reminders, RemoveOld, advance
// timers, the interface's checks, the snapshot enumerator, settings and the list across restarts.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clock/local_time.h"
#include "platform/com/taskmem.h"
#include "platform/registry/regkey.h"
#include "tests/appt/appt_fixture.h"

namespace appttest {
namespace {

using Spoken = std::vector<std::string>;

// The timers that appeared since `before`.
std::vector<ULONG> NewIds(const std::vector<ULONG>& before, const std::vector<ULONG>& after)
{
    std::vector<ULONG> added;
    for (ULONG id : after)
        if (std::find(before.begin(), before.end(), id) == before.end())
            added.push_back(id);
    return added;
}

int64_t Ticks(const SYSTEMTIME& t)
{
    int64_t ticks = 0;
    EXPECT_TRUE(zoraz::clock::SystemTimeToTicks(t, &ticks));
    return ticks;
}

TEST_F(AppointmentTest, ExpirySpeaksOnceThenRemovesTheAppointmentAndItsAdvanceTimer)
{
    ULONG time = AddTimer(3600);
    auto before = TimerIds();
    ULONG dentist = AddAppointment(time, "Dentist at ten", 60);
    auto advance = NewIds(before, TimerIds());
    ASSERT_EQ(advance.size(), 1u);
    ULONG kept = AddAppointment(AddTimer(7200), "Later", 0);

    FireExpire(time);
    EXPECT_EQ(TakeSpoken(), Spoken{"Dentist at ten"});
    EXPECT_EQ(AllAppointments(), (std::vector<Appointment>{GetAppointment(kept)}));
    EXPECT_EQ(GetAppointment(dentist).id, 0u);
    EXPECT_FALSE(TimerExists(advance[0]));  // its last reference went with the appointment
    EXPECT_EQ(TimerReferences(time), 1);    // the time timer is not the appointment's to release

    FireExpire(time);
    EXPECT_TRUE(TakeSpoken().empty());
}

TEST_F(AppointmentTest, WithoutRemoveOldEveryAppointmentOnTheTimerSpeaksAndStays)
{
    ULONG time = AddTimer(3600);
    ULONG a = AddAppointment(time, "First", 0);
    ULONG b = AddAppointment(time, std::nullopt, 0);
    ULONG c = AddAppointment(time, "Third", 0);
    ASSERT_EQ(appt_->SetRemoveOld(FALSE), S_OK);
    EXPECT_EQ(appt_->IsRemoveOld(), S_FALSE);
    FireExpire(time);
    EXPECT_EQ(TakeSpoken(), (Spoken{"First", "", "Third"}));
    EXPECT_EQ(AllAppointments().size(), 3u);

    // With RemoveOld on, the scan goes on past the appointments it removes.
    ASSERT_EQ(appt_->SetRemoveOld(TRUE), S_OK);
    FireExpire(time);
    EXPECT_EQ(TakeSpoken(), (Spoken{"First", "", "Third"}));
    EXPECT_TRUE(AllAppointments().empty());
    (void)a, (void)b, (void)c;
}

TEST_F(AppointmentTest, AdvanceTimerIsAOneShotTimerAheadOfTheAppointment)
{
    ULONG time = AddTimer(3 * 3600);
    auto before = TimerIds();
    ULONG id = AddAppointment(time, "Bus", 7200);
    auto created = NewIds(before, TimerIds());
    ASSERT_EQ(created.size(), 1u);
    TimerRecord advance = GetTimer(created[0]);
    EXPECT_EQ(Ticks(advance.nextExpiry), Ticks(GetTimer(time).nextExpiry) - 7200 * zoraz::clock::kTicksPerSecond);
    EXPECT_EQ(advance.period, 0u);
    EXPECT_EQ(advance.stopAfter, 0u);
    EXPECT_EQ(advance.references, 1u);
    EXPECT_EQ(GetAppointment(id), (Appointment{id, time, 7200, "Bus"}));

    // A change gives the old advance timer back and makes a new one, with a new id.
    ASSERT_EQ(ChangeAppointment(id, time, "Bus", 300), S_OK);
    EXPECT_FALSE(TimerExists(created[0]));
    auto renewed = NewIds(before, TimerIds());
    ASSERT_EQ(renewed.size(), 1u);
    EXPECT_GT(renewed[0], created[0]);
    EXPECT_EQ(Ticks(GetTimer(renewed[0]).nextExpiry),
              Ticks(GetTimer(time).nextExpiry) - 300 * zoraz::clock::kTicksPerSecond);

    // The reminder ahead of time speaks; the appointment waits for its own time.
    FireExpire(renewed[0]);
    EXPECT_EQ(TakeSpoken(), Spoken{"Bus"});
    EXPECT_EQ(GetAppointment(id).id, id);

    ASSERT_EQ(ChangeAppointment(id, time, "Bus", 0), S_OK);
    EXPECT_FALSE(TimerExists(renewed[0]));
    EXPECT_EQ(TimerIds(), before);
}

TEST_F(AppointmentTest, UnreadableTimeTimer)
{
    ULONG time = AddTimer(3600);
    ULONG id = AddAppointment(time, "Dentist", 60);
    auto withAdvance = TimerIds();
    ULONG missing = withAdvance.back() + 100;

    // A change keeps its new values but is left without an advance timer.
    EXPECT_EQ(ChangeAppointment(id, missing, "Dentist moved", 120), E_FAIL);
    EXPECT_EQ(GetAppointment(id), (Appointment{id, missing, 120, "Dentist moved"}));
    EXPECT_EQ(TimerIds(), std::vector<ULONG>{time});

    // An add that cannot make its advance timer adds nothing.
    ULONG count = 0;
    AppointmentRecord r{missing, 0, 60, nullptr};
    EXPECT_EQ(appt_->AddAppointment(&r), E_FAIL);
    EXPECT_EQ(r.id, 0u);
    ASSERT_EQ(appt_->GetAppointmentCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(AllAppointments().size(), 1u);
}

// The interface checks every reminder shares are in reminder_module_cases.h.
TEST_F(AppointmentTest, GetNameIsCutToTheBuffer)
{
    char name[8] = {};
    ASSERT_EQ(appt_->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "Appoint");
}

TEST_F(AppointmentTest, SettingsAndListSurviveARestart)
{
    std::string expectedDefault = env_.Home() + "/.local/share/Zoraz Modules/appt.dat";
    EXPECT_EQ(DataFile(), expectedDefault);
    EXPECT_EQ(appt_->IsRemoveOld(), S_OK);

    ULONG time = AddTimer(3600);
    ULONG a = AddAppointment(time, "Dentist", 3600);
    ULONG fresh = AddAppointment(0, std::nullopt, 0);  // made with New and never edited
    ASSERT_EQ(appt_->SetRemoveOld(FALSE), S_OK);
    auto timers = TimerIds();

    Restart();
    EXPECT_EQ(AllAppointments(), (std::vector<Appointment>{{a, time, 3600, "Dentist"}, {fresh, 0, 0, "(null)"}}));
    EXPECT_EQ(appt_->IsRemoveOld(), S_FALSE);
    EXPECT_EQ(AddAppointment(0, "next", 0), fresh + 1);
    // The timers are kept by the timer module: the advance timer is still held, and removing
    // the appointment after the restart still gives it back.
    EXPECT_EQ(TimerIds(), timers);
    ASSERT_EQ(appt_->RemoveAppointment(a), S_OK);
    EXPECT_EQ(TimerIds(), std::vector<ULONG>{time});
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, SettingsKey());
    EXPECT_EQ(key.ReadDword("RmOld"), 0u);
    EXPECT_EQ(key.ReadDword("NextID"), fresh + 1);
    EXPECT_EQ(key.ReadString("ApptsFile"), expectedDefault);
}

}  // namespace
}  // namespace appttest
