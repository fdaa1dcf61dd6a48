// The pill list on disk never names a timer that is not stored: timers a pill takes are
// stored before the list, timers it gives up are given back only after the list without them
// is written, so a crash at any moment of adding, changing or removing a pill leaves no pill
// pointing at a lost timer.
#include <gtest/gtest.h>

#include "tests/med/med_fixture.h"
#include "tests/reminders_support/disk_snapshots.h"

namespace medtest {
namespace {

TEST_F(MedicationTest, NoMomentOnDiskHasAPillNamingATimerThatIsNotStored)
{
    ComPtr<IZorazTimer> timers = Find<IZorazTimer>();
    ULONG first = AddTimer(3600), second = AddTimer(7200);
    remindertest::DiskSnapshots snapshots(DataFile(), env_.RegistryDir() + "/user.reg");

    ULONG pill = AddPill("Aspirin", "", {first});
    ASSERT_EQ(timers->ReleaseTimer(first), S_OK);  // the pill is its only holder now
    PillRecord change{};
    change.id = pill;
    change.count = 1;
    change.timerIds[0] = second;
    ASSERT_EQ(med_->ChangePill(&change), S_OK);  // the first timer goes with it
    ASSERT_EQ(timers->ReleaseTimer(second), S_OK);
    ASSERT_EQ(med_->RemovePill(pill), S_OK);  // and now the second
    EXPECT_FALSE(TimerExists(first));
    EXPECT_FALSE(TimerExists(second));

    std::vector<remindertest::DiskMoment> moments = snapshots.Take();
    ASSERT_GE(moments.size(), 6u);
    for (size_t m = 0; m < moments.size(); ++m) {
        std::vector<MedicationKind::Entry> pills;
        if (!moments[m].dataFile.empty())
            ASSERT_TRUE(MedicationKind::Parse(moments[m].dataFile, &pills)) << "moment " << m;
        std::set<uint32_t> stored = remindertest::StoredTimerIds(moments[m].userHive);
        for (const auto& p : pills)
            for (int i = 0; i < p.count; ++i)
                EXPECT_TRUE(stored.count(p.timerIds[i])) << "moment " << m << ": pill " << p.id << " names timer "
                                                         << p.timerIds[i];
    }
}

}  // namespace
}  // namespace medtest
