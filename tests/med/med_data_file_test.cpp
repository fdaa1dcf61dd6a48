// The medication reminder's data file as the module reads and writes it: hand-written files
// load, and written files match the layout byte for byte. What every reminder's data file must
// survive (bad files, missing files, failed and cut-off writes) is in reminder_module_cases.h.
#include <gtest/gtest.h>

#include "tests/med/med_fixture.h"
#include "tests/med/pill_bytes.h"
#include "tests/reminders_support/file_utils.h"
#include "tests/reminders_support/le_bytes.h"
#include "tests/reminders_support/reminder_data_file.h"

namespace medtest {
namespace {

using remindertest::LeBytes;
using remindertest::ReadFile;
using remindertest::WriteFile;

void ConfigureDataFile(const std::string& path)
{
    remindertest::ConfigureDataFile<MedicationKind>(path);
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
    PillFileRecord(b, 7, {3, 9}, 7, 15, 0x0804A1B0);  // an old writer's pointers and filler
    PillFileRecord(b, 12, {}, 0, 0, 0x0804A1F8);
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
    PillFileRecord(expected, a, {t, t}, 7, 15);
    PillFileRecord(expected, b, {}, 0, 0);
    expected.Text("Aspirin").Text("After breakfast").Text("").Text("");
    EXPECT_EQ(ReadFile(path_), expected.Str());
}

}  // namespace
}  // namespace medtest
