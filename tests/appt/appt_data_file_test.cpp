// The appointments reminder's data file as the module reads and writes it: hand-written files
// load, written files match the layout byte for byte, a bad file stops the module without being
// overwritten, and a write that fails or is cut off at any step leaves a loadable file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "SDK/appt/appt_file.h"
#include "platform/files/durable_file.h"
#include "platform/registry/regkey.h"
#include "tests/appt/appt_fixture.h"
#include "tests/reminders_support/cut_off_writes.h"
#include "tests/reminders_support/file_utils.h"
#include "tests/reminders_support/le_bytes.h"

namespace appttest {
namespace {

using remindertest::AsBytes;
using remindertest::CountReplacementsInChild;
using remindertest::DieInChildAt;
using remindertest::LeBytes;
using remindertest::ReadFile;
using remindertest::WriteFile;
using zoraz::appt::AppointmentEntry;

void Record(LeBytes& b, uint32_t timeTimer, uint32_t id, uint32_t advance, uint32_t length, uint32_t advanceTimer,
            uint32_t junk = 0)
{
    b.U32(timeTimer).U32(id).U32(advance).U32(junk).U32(length).U32(advanceTimer);
}

// The module's settings as an earlier run left them: the list at `path` (an empty one unless
// the test wrote its own; a configured file that does not exist is not used).
void ConfigureDataFile(const std::string& path)
{
    if (!std::filesystem::exists(path) && std::filesystem::exists(std::filesystem::path(path).parent_path()))
        WriteFile(path, LeBytes().U32(0));
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, AppointmentTest::SettingsKey());
    ASSERT_TRUE(key.WriteString("ApptsFile", path));
    ASSERT_TRUE(key.WriteDword("NextID", 2));
}

std::vector<AppointmentEntry> ParseFile(const std::string& path)
{
    std::vector<AppointmentEntry> list;
    std::string bytes = ReadFile(path);
    EXPECT_TRUE(zoraz::appt::ParseAppointmentFile(AsBytes(bytes), &list, nullptr)) << path;
    return list;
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
    Record(b, 3, 4, 7200, 7, 9, 0x0804C010);  // an old writer's pointer
    Record(b, 0, 6, 0, 0, 0);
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
    Record(expected, time, a, 60, 7, advance);
    Record(expected, 0, fresh, 0, 0, 0);
    Record(expected, time, empty, 0, 0, 0);
    expected.Text("Dentist");
    EXPECT_EQ(ReadFile(path_), expected.Str());
}

TEST_F(ApptDataFileTest, BadFileStopsTheModuleAndIsKept)
{
    LeBytes good;
    good.U32(1);
    Record(good, 3, 1, 0, 7, 0);
    good.Text("Dentist");
    const std::string bad[] = {
        good.Str().substr(0, good.Str().size() - 3),  // description cut short
        LeBytes().U32(0xFFFFFFFF).Raw(good.Str().substr(4)),
        good.Str() + "trailing",
    };
    RegisterOnce();
    for (const std::string& bytes : bad) {
        WriteFile(path_, bytes);
        ConfigureDataFile(path_);
        StartKernel();
        EXPECT_EQ(Load(CLSID_Appointments), E_FAIL);
        EXPECT_FALSE(Find<IAppointmentReminder>());
        StopKernel();
        EXPECT_EQ(ReadFile(path_), bytes);
        RegKey key = RegKey::Open(HKEY_CURRENT_USER, SettingsKey());
        EXPECT_EQ(key.ReadString("ApptsFile"), path_);
    }
}

TEST_F(ApptDataFileTest, MissingFileGivesAnEmptyListAtTheDefaultPath)
{
    ConfigureDataFile(env_.Root() + "/no such folder/appt.dat");
    Start();
    EXPECT_TRUE(AllAppointments().empty());
    EXPECT_EQ(DataFile(), env_.Home() + "/.local/share/Zoraz Modules/appt.dat");
}

TEST_F(ApptDataFileTest, FailedWriteAtAnyStepKeepsTheSavedList)
{
    ConfigureDataFile(path_);
    Start();
    AddAppointment(0, "Saved", 0);
    Restart();
    const auto saved = ParseFile(path_);
    ASSERT_EQ(saved.size(), 1u);

    for (int k = 0; k < kDurableStepCount; ++k) {
        auto step = static_cast<DurableStep>(k);
        SCOPED_TRACE(DurableStepName(step));
        ULONG added = AddAppointment(0, "Unsaved", 0);
        {
            ScopedDurableStepHook fail([step](DurableStep s) { return s == step ? ENOSPC : 0; });
            appt_.Reset();
            StopKernel();
        }
        auto now = ParseFile(path_);
        if (step == DurableStep::SyncFolder) {
            EXPECT_EQ(now.size(), 2u);
            Start();
            ASSERT_EQ(appt_->RemoveAppointment(added), S_OK);
            Restart();
        } else {
            EXPECT_EQ(now, saved);
            Start();
        }
        EXPECT_EQ(AllAppointments().size(), 1u);
    }
}

TEST_F(ApptDataFileTest, WriteCutOffAtAnyStepLeavesALoadableList)
{
    ConfigureDataFile(path_);
    Start();
    AddAppointment(0, "Saved", 0);
    Restart();
    const auto saved = ParseFile(path_);
    AddAppointment(0, "Unsaved", 0);

    // Terminate replaces the settings hive as well; the list is the last file it replaces.
    // Every child starts from the same registry, so each makes the same replacements.
    remindertest::FolderSnapshot registry(env_.RegistryDir()), files(env_.Root());
    const int replacements = CountReplacementsInChild([this] { kernel_->RemoveModule(CLSID_Appointments); });
    registry.Restore();
    files.Restore();
    ASSERT_GE(replacements, 1);
    ASSERT_LT(replacements, 100);

    for (int k = 0; k < kDurableStepCount; ++k) {
        auto step = static_cast<DurableStep>(k);
        SCOPED_TRACE(DurableStepName(step));
        int code = DieInChildAt(replacements, step, [this] { kernel_->RemoveModule(CLSID_Appointments); });
        registry.Restore();
        ASSERT_EQ(code, 42);
        auto now = ParseFile(path_);
        EXPECT_EQ(now.size(), step > DurableStep::Rename ? 2u : 1u);
        if (step <= DurableStep::Rename) {
            EXPECT_EQ(now, saved);
        }
        RemoveStaleTemporaries(path_);
        files.Restore();
    }
}

}  // namespace
}  // namespace appttest
