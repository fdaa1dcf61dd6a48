// An appointment reminder from end to end, with the real timer and speech modules: with
// RemoveOld on, the description is heard once, then the appointment and its advance timer are
// gone while its time timer stays.
#include <gtest/gtest.h>

#include "tests/appt/appt_fixture.h"
#include "tests/reminders_support/audio_wait.h"

namespace appttest {
namespace {

using AppointmentEndToEnd = remindertest::WithRealVoice<AppointmentTest>;

TEST_F(AppointmentEndToEnd, DescriptionIsSpokenOnceAndTheAppointmentGoes)
{
    ComPtr<IZorazTimer> timers = Find<IZorazTimer>();
    ASSERT_TRUE(timers);
    ASSERT_EQ(timers->SetEnabled(FALSE), S_OK);
    ULONG time = AddTimer(1.0);
    ULONG id = AddAppointment(time, "The dentist expects you at ten.", 60);
    auto all = TimerIds();
    ASSERT_EQ(all.size(), 2u);
    ULONG advance = all[1];
    EXPECT_EQ(TimerReferences(advance), 1);
    ASSERT_EQ(appt_->IsRemoveOld(), S_OK);
    ASSERT_EQ(timers->SetEnabled(TRUE), S_OK);

    auto files = remindertest::WaitForUtterances(env_.AudioOut(), 1, 30, 2.0);
    ASSERT_EQ(files.size(), 1u);
    ASSERT_GE(remindertest::ExpectSpokenSentence(files[0]), 0.0);

    EXPECT_EQ(GetAppointment(id).id, 0u);
    EXPECT_TRUE(AllAppointments().empty());
    EXPECT_FALSE(TimerExists(advance));
    EXPECT_TRUE(TimerExists(time));  // spent, kept until its holders let it go
}

}  // namespace
}  // namespace appttest
