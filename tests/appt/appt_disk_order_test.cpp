// The appointment list on disk never names an advance timer that is not stored: a new advance
// timer is stored before the list, an old one is given back only after the list without it is
// written.
#include <gtest/gtest.h>

#include "tests/appt/appt_fixture.h"
#include "tests/reminders_support/disk_snapshots.h"

namespace appttest {
namespace {

TEST_F(AppointmentTest, NoMomentOnDiskHasAnAppointmentNamingAnAdvanceTimerThatIsNotStored)
{
    ULONG time = AddTimer(3 * 3600);
    remindertest::DiskSnapshots snapshots(DataFile(), env_.RegistryDir() + "/user.reg");

    ULONG a = AddAppointment(time, "Dentist", 3600);
    char text[] = "Dentist, moved";
    AppointmentRecord change{time, a, 7200, text};
    ASSERT_EQ(appt_->ChangeAppointment(&change), S_OK);  // a new advance timer, the old one goes
    ASSERT_EQ(appt_->RemoveAppointment(a), S_OK);         // and the new one with it

    std::vector<remindertest::DiskMoment> moments = snapshots.Take();
    ASSERT_GE(moments.size(), 4u);
    for (size_t m = 0; m < moments.size(); ++m) {
        std::vector<AppointmentsKind::Entry> list;
        if (!moments[m].dataFile.empty())
            ASSERT_TRUE(AppointmentsKind::Parse(moments[m].dataFile, &list)) << "moment " << m;
        std::set<uint32_t> stored = remindertest::StoredTimerIds(moments[m].userHive);
        EXPECT_TRUE(stored.count(time)) << "moment " << m;
        for (const auto& e : list)
            if (e.advanceTimer != 0)
                EXPECT_TRUE(stored.count(e.advanceTimer))
                    << "moment " << m << ": appointment " << e.id << " names advance timer " << e.advanceTimer;
    }
}

}  // namespace
}  // namespace appttest
