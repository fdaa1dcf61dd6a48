// The appointments reminder's data file as the module reads and writes it: hand-written files
// load, and written files match the layout byte for byte. What every reminder's data file must
// survive (bad files, missing files, failed and cut-off writes) is in reminder_module_cases.h.
#include <gtest/gtest.h>

#include "tests/appt/appt_bytes.h"
#include "tests/appt/appt_fixture.h"
#include "tests/reminders_support/file_utils.h"
#include "tests/reminders_support/le_bytes.h"
#include "tests/reminders_support/reminder_data_file.h"

namespace appttest {
namespace {

using remindertest::LeBytes;
using remindertest::ReadFile;
using remindertest::WriteFile;

void ConfigureDataFile(const std::string& path)
{
    remindertest::ConfigureDataFile<AppointmentsKind>(path);
}

class ApptDataFileTest : public AppointmentTest {
protected:
    void SetUp() override {}
    std::string path_ = env_.Root() + "/my appointments.dat";
};

TEST_F(ApptDataFileTest, HandWrittenFileLoads)
{
    LeBytes b;
    b.U32(2);
    AppointmentFileRecord(b, 3, 4, 7200, 7, 9, 0x0804C010);  // an old writer's pointer
    AppointmentFileRecord(b, 0, 6, 0, 0, 0);
    b.Text("Dentist");
    WriteFile(path_, b);
    ConfigureDataFile(path_);

    Start();
    EXPECT_EQ(AllAppointments(), (std::vector<Appointment>{{4, 3, 7200, "Dentist"}, {6, 0, 0, "(null)"}}));
    EXPECT_EQ(DataFile(), path_);
    EXPECT_EQ(AddAppointment(0, std::nullopt, 0), 7u);  // past the ids the file holds
}

TEST_F(ApptDataFileTest, WrittenFileMatchesTheLayoutByteForByte)
{
    ConfigureDataFile(path_);
    Start();
    ULONG time = AddTimer(3600);
    auto before = TimerIds();
    ULONG a = AddAppointment(time, "Dentist", 60);
    ULONG advance = TimerIds().back();
    ASSERT_NE(advance, before.back());
    ULONG gone = AddAppointment(time, "gone", 0);
    ULONG fresh = AddAppointment(0, std::nullopt, 0);
    ULONG empty = AddAppointment(time, "", 0);
    ASSERT_EQ(appt_->RemoveAppointment(gone), S_OK);
    appt_.Reset();
    StopKernel();

    LeBytes expected;
    expected.U32(3);
    AppointmentFileRecord(expected, time, a, 60, 7, advance);
    AppointmentFileRecord(expected, 0, fresh, 0, 0, 0);
    AppointmentFileRecord(expected, time, empty, 0, 0, 0);
    expected.Text("Dentist");
    EXPECT_EQ(ReadFile(path_), expected.Str());
}

}  // namespace
}  // namespace appttest
