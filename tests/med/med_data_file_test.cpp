// The medication reminder's data file as the module reads and writes it: hand-written files
// load, written files match the layout byte for byte, a bad file stops the module without being
// overwritten, and a write that fails or is cut off at any step leaves a loadable file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "SDK/med/pill_file.h"
#include "platform/files/durable_file.h"
#include "platform/registry/regkey.h"
#include "tests/med/med_fixture.h"
#include "tests/reminders_support/cut_off_writes.h"
#include "tests/reminders_support/file_utils.h"
#include "tests/reminders_support/le_bytes.h"

namespace medtest {
namespace {

using remindertest::AsBytes;
using remindertest::CountReplacementsInChild;
using remindertest::DieInChildAt;
using remindertest::LeBytes;
using remindertest::ReadFile;
using remindertest::WriteFile;

void Record(LeBytes& b, uint32_t id, std::vector<uint32_t> timers, uint32_t nameLength, uint32_t descriptionLength,
            uint32_t junk = 0)
{
    b.U32(id).U32(junk).U32(junk).U8(static_cast<uint8_t>(timers.size())).Fill(3, static_cast<uint8_t>(junk));
    timers.resize(5);
    for (uint32_t t : timers)
        b.U32(t);
    b.U32(nameLength).U32(descriptionLength);
}

// The module's own settings, as a user's earlier run left them: the list at `path` (an empty
// one unless the test wrote its own; a configured file that does not exist is not used).
void ConfigureDataFile(const std::string& path)
{
    if (!std::filesystem::exists(path) && std::filesystem::exists(std::filesystem::path(path).parent_path()))
        WriteFile(path, LeBytes().U32(0));
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, MedicationTest::SettingsKey());
    ASSERT_TRUE(key.WriteString("PillFile", path));
    ASSERT_TRUE(key.WriteDword("NextID", 5));
}

std::vector<zoraz::med::PillEntry> ParseFile(const std::string& path)
{
    std::vector<zoraz::med::PillEntry> pills;
    std::string bytes = ReadFile(path);
    EXPECT_TRUE(zoraz::med::ParsePillFile(AsBytes(bytes), &pills, nullptr)) << path;
    return pills;
}

class MedDataFileTest : public MedicationTest {
protected:
    // The module is loaded per test, after the test has prepared its files.
    void SetUp() override {}
    std::string path_ = env_.Root() + "/my pills.dat";
};

TEST_F(MedDataFileTest, HandWrittenFileLoads)
{
    LeBytes b;
    b.U32(2);
    Record(b, 7, {3, 9}, 7, 15, 0x0804A1B0);  // an old writer's pointers and filler
    Record(b, 12, {}, 0, 0, 0x0804A1F8);
    b.Text("Aspirin").Text("After breakfast").Text("").Text("");
    WriteFile(path_, b);
    ConfigureDataFile(path_);

    Start();
    EXPECT_EQ(AllPills(), (std::vector<Pill>{{7, "Aspirin", "After breakfast", {3, 9}}, {12, "", "", {}}}));
    EXPECT_EQ(DataFile(), path_);
    // The counter said 5, but ids up to 12 are taken: the next pill must not meet them again.
    EXPECT_EQ(AddPill("New", "", {}), 13u);
}

TEST_F(MedDataFileTest, WrittenFileMatchesTheLayoutByteForByte)
{
    ConfigureDataFile(path_);
    Start();
    ULONG t = AddTimer(3600);
    ULONG a = AddPill("Aspirin", "After breakfast", {t, t});
    ULONG b = AddPill(std::nullopt, std::nullopt, {});
    ULONG gone = AddPill("gone", "gone", {});
    ASSERT_EQ(med_->RemovePill(gone), S_OK);
    med_.Reset();
    StopKernel();

    LeBytes expected;
    expected.U32(2);
    Record(expected, a, {t, t}, 7, 15);
    Record(expected, b, {}, 0, 0);
    expected.Text("Aspirin").Text("After breakfast").Text("").Text("");
    EXPECT_EQ(ReadFile(path_), expected.Str());
}

TEST_F(MedDataFileTest, BadFileStopsTheModuleAndIsKept)
{
    LeBytes good;
    good.U32(1);
    Record(good, 1, {}, 7, 3);
    good.Text("Aspirin").Text("abc");
    const std::string bad[] = {
        good.Str().substr(0, good.Str().size() - 2),  // texts cut short
        LeBytes().U32(0xFFFFFFFF).Raw(good.Str().substr(4)),
        LeBytes().U32(1).Fill(43, 0),
    };
    for (const std::string& bytes : bad) {
        WriteFile(path_, bytes);
        ConfigureDataFile(path_);
        RegisterOnce();
        StartKernel();
        EXPECT_EQ(Load(CLSID_Medication), E_FAIL);
        EXPECT_FALSE(Find<IMedicationReminder>());
        StopKernel();
        EXPECT_EQ(ReadFile(path_), bytes);  // nothing overwrote the user's file
        RegKey key = RegKey::Open(HKEY_CURRENT_USER, SettingsKey());
        EXPECT_EQ(key.ReadString("PillFile"), path_);
    }
}

TEST_F(MedDataFileTest, MissingFileGivesAnEmptyListAtTheDefaultPath)
{
    ConfigureDataFile(env_.Root() + "/no such folder/pills.dat");
    Start();
    EXPECT_TRUE(AllPills().empty());
    EXPECT_EQ(DataFile(), env_.Home() + "/.local/share/Zoraz Modules/pills.dat");
}

// Without settings (a new profile, a reinstallation) a list at the default path is loaded, not
// replaced by an empty one.
TEST_F(MedDataFileTest, ListAtTheDefaultPathIsLoadedWithoutSettings)
{
    std::string folder = env_.Home() + "/.local/share/Zoraz Modules";
    std::filesystem::create_directories(folder);
    LeBytes b;
    b.U32(1);
    Record(b, 4, {}, 4, 0);
    b.Text("Iron").Text("");
    WriteFile(folder + "/pills.dat", b);

    Start();
    EXPECT_EQ(AllPills(), (std::vector<Pill>{{4, "Iron", "", {}}}));
}

// The list saved at the end of a run, then changed: a write that fails at any step keeps the
// saved list (only a failure after the rename leaves the new one, which is just as whole).
TEST_F(MedDataFileTest, FailedWriteAtAnyStepKeepsTheSavedList)
{
    ConfigureDataFile(path_);
    Start();
    AddPill("Saved", "", {});
    Restart();
    const auto saved = ParseFile(path_);
    ASSERT_EQ(saved.size(), 1u);

    for (int k = 0; k < kDurableStepCount; ++k) {
        auto step = static_cast<DurableStep>(k);
        SCOPED_TRACE(DurableStepName(step));
        ULONG added = AddPill("Unsaved", "", {});
        {
            ScopedDurableStepHook fail([step](DurableStep s) { return s == step ? ENOSPC : 0; });
            med_.Reset();
            StopKernel();
        }
        auto now = ParseFile(path_);
        if (step == DurableStep::SyncFolder) {
            EXPECT_EQ(now.size(), 2u);
            Start();
            ASSERT_EQ(med_->RemovePill(added), S_OK);
            Restart();  // back to the saved list for the next step
        } else {
            EXPECT_EQ(now, saved);
            Start();
        }
        EXPECT_EQ(AllPills().size(), 1u);
    }
}

// A process that dies at any step of the write leaves the old list or the new one, whole.
TEST_F(MedDataFileTest, WriteCutOffAtAnyStepLeavesALoadableList)
{
    ConfigureDataFile(path_);
    Start();
    AddPill("Saved", "", {});
    Restart();
    const auto saved = ParseFile(path_);
    AddPill("Unsaved", "", {});

    // Terminate replaces the settings hive as well; the list is the last file it replaces.
    // Every child starts from the same registry, so each makes the same replacements.
    remindertest::FolderSnapshot registry(env_.RegistryDir()), files(env_.Root());
    const int replacements = CountReplacementsInChild([this] { kernel_->RemoveModule(CLSID_Medication); });
    registry.Restore();
    files.Restore();
    ASSERT_GE(replacements, 1);
    ASSERT_LT(replacements, 100);

    for (int k = 0; k < kDurableStepCount; ++k) {
        auto step = static_cast<DurableStep>(k);
        SCOPED_TRACE(DurableStepName(step));
        int code = DieInChildAt(replacements, step, [this] { kernel_->RemoveModule(CLSID_Medication); });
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
}  // namespace medtest
