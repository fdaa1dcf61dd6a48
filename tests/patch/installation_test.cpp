// The installation over a temporary installation folder: the new program in place, refusals
// that lose nothing, and failures that leave the old program working.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "patch/embedded.h"
#include "patch/installation.h"
#include "platform/files/durable_file.h"
#include "platform/registry/regkey.h"
#include "tests/patch/patch_fixture.h"
#include "tests/support/test_env.h"

namespace zoraz::patch::test {
namespace {

namespace fs = std::filesystem;

// The exact message texts expected from RunInstallation, compared whole.
constexpr const char* kCannotFindText = "Cannot find Zoraz.exe. Make sure the software is properly installed";
constexpr const char* kPatchedText = "Zoraz.exe patched successfully";
constexpr const char* kFailedText = "An error occurred while patching Zoraz.exe. You may have to reinstall and try again";

// Copies the embedded image's bytes into a string so they compare directly with ReadFile's result.
std::string UpdatedProgram()
{
    std::span<const uint8_t> image = UpdatedProgramImage();
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

using InstallationTest = InstallFolderTest;

// A false second field leaves the video module alone; the DisableVideo tests pass true. After the
// run the folder holds only the new program, with the old file mode kept and no backup.
TEST_F(InstallationTest, PutsTheBuiltUpdatedProgramInPlaceWithTheOldModeAndDropsTheBackup)
{
    PutOldProgram();
    EXPECT_TRUE(RunInstallation({Folder(), false}, UpdatedProgramImage(), nullptr));

    EXPECT_EQ(messages_, std::vector<std::string>{kPatchedText});
    EXPECT_EQ(captions_, std::vector<std::string>{"Mendkit"});
    const std::string built = ReadFile(::zoraz::test::BinPath("zoraz-1.1"));
    // Makes sure the built program is a real one, so the equality check below proves something.
    ASSERT_GT(built.size(), 100000u);
    EXPECT_TRUE(ReadFile(FileIn("zoraz")) == built) << "the new program differs from the built one";
    EXPECT_EQ(ModeOf(FileIn("zoraz")), static_cast<int>(kOldMode));
    EXPECT_EQ(Names(), std::vector<std::string>{"zoraz"});
}

// Without the old program the run fails and the folder stays empty.
TEST_F(InstallationTest, MissingProgramIsReportedAndNothingIsWritten)
{
    EXPECT_FALSE(RunInstallation({Folder(), false}, UpdatedProgramImage(), nullptr));
    EXPECT_EQ(messages_, std::vector<std::string>{kCannotFindText});
    EXPECT_TRUE(Names().empty());
}

// Dropping the trailing '/' turns a folder ending in "x/" into one ending in "x", so the program
// is looked for as "xzoraz" and is not found.
TEST_F(InstallationTest, FolderWithoutSeparatorFindsNoProgram)
{
    // The file names go after the folder text as it is.
    PutOldProgram();
    std::string folder = Folder();
    folder.pop_back();
    EXPECT_FALSE(RunInstallation({folder, false}, UpdatedProgramImage(), nullptr));
    EXPECT_EQ(messages_, std::vector<std::string>{kCannotFindText});
    EXPECT_EQ(ReadFile(FileIn("zoraz")), kOldProgram);
}

// A leftover backup refuses the run with the not-found message, and both files keep their
// contents.
TEST_F(InstallationTest, LeftoverBackupRefusesTheInstallationAndLosesNothing)
{
    PutOldProgram();
    std::ofstream(FileIn("zoraz.bak"), std::ios::binary) << "an older backup";
    EXPECT_FALSE(RunInstallation({Folder(), false}, UpdatedProgramImage(), nullptr));
    EXPECT_EQ(messages_, std::vector<std::string>{kCannotFindText});
    EXPECT_EQ(ReadFile(FileIn("zoraz")), kOldProgram);
    EXPECT_EQ(ReadFile(FileIn("zoraz.bak")), "an older backup");
    EXPECT_EQ(Names(), (std::vector<std::string>{"zoraz", "zoraz.bak"}));
}

// A folder whose names the system cannot take: refused with a message, never cut to fit.
struct LongPathCase {
    const char* name;
    std::string tail;
};

void PrintTo(const LongPathCase& c, std::ostream* os)
{
    *os << c.name;
}

class LongPathTest : public InstallFolderTest, public ::testing::WithParamInterface<LongPathCase> {};

// The one message must mention "too long", and the folder must still hold only the old program.
TEST_P(LongPathTest, IsRefusedNotCut)
{
    PutOldProgram();
    EXPECT_FALSE(RunInstallation({Folder() + GetParam().tail, false}, UpdatedProgramImage(), nullptr));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("too long"), std::string::npos) << messages_[0];
    EXPECT_EQ(Names(), std::vector<std::string>{"zoraz"});
}

// The first tail alone is kMaxPathBytes long, so the whole path exceeds that limit. The second
// holds a single 300-character folder name.
INSTANTIATE_TEST_SUITE_P(Paths, LongPathTest,
                         ::testing::Values(LongPathCase{"WholePathTooLong", std::string(kMaxPathBytes, 'a') + "/"},
                                           LongPathCase{"FolderNameTooLong", std::string(300, 'a') + "/"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure at one step of writing the new program.
struct FailingStep {
    // The durable-write step to fail, and the errno the hook returns for it.
    DurableStep step;
    int error;
};

// Names the step and errno, and the test name uses the step, so each step may appear only once.
void PrintTo(const FailingStep& c, std::ostream* os)
{
    *os << DurableStepName(c.step) << " fails with errno " << c.error;
}

class FailedWriteTest : public InstallFolderTest, public ::testing::WithParamInterface<FailingStep> {};

// The hook returns the case's errno for its step and 0 for every other step. Its scope ends before
// the checks so they run without it.
TEST_P(FailedWriteTest, LeavesTheOldProgramWorkingUnderItsOwnName)
{
    PutOldProgram();
    {
        ScopedDurableStepHook hook([](DurableStep step) { return step == GetParam().step ? GetParam().error : 0; });
        EXPECT_FALSE(RunInstallation({Folder(), false}, UpdatedProgramImage(), nullptr));
    }
    EXPECT_EQ(messages_, std::vector<std::string>{kFailedText});
    EXPECT_EQ(ReadFile(FileIn("zoraz")), kOldProgram);
    EXPECT_EQ(ModeOf(FileIn("zoraz")), static_cast<int>(kOldMode));
    EXPECT_EQ(Names(), std::vector<std::string>{"zoraz"}) << "no backup and no half-written file stay behind";
}

// Each durable-write step fails once, with an errno fitting that step.
INSTANTIATE_TEST_SUITE_P(EveryStep, FailedWriteTest,
                         ::testing::Values(FailingStep{DurableStep::CreateTemp, ENOSPC},
                                           FailingStep{DurableStep::WriteData, ENOSPC},
                                           FailingStep{DurableStep::SyncData, EIO},
                                           FailingStep{DurableStep::CloseTemp, EIO},
                                           FailingStep{DurableStep::Rename, EACCES},
                                           // The new program is in place when this fails:
                                           // the old one comes back all the same.
                                           FailingStep{DurableStep::SyncFolder, EIO}),
                         [](const auto& info) { return std::string(DurableStepName(info.param.step)); });

// Unregisters the module after each test, so a registration made here does not carry over into
// other tests.
class DisableVideoTest : public InstallFolderTest {
protected:
    void TearDown() override
    {
        ::zoraz::test::UnregisterServer("Lensor.so");
        InstallFolderTest::TearDown();
    }
};

// The module is registered and reached through a link inside the installation folder. After the
// patch, both registry keys are gone and the program is the updated one.
TEST_F(DisableVideoTest, RegisteredVideoModuleIsUnregisteredAfterThePatch)
{
    ASSERT_EQ(::zoraz::test::RegisterServer("Lensor.so"), 0);
    ASSERT_TRUE(RegKey::Open(HKEY_CLASSES_ROOT, "Zoraz.ZorazVideo").IsOpen());
    // The installation folder's own copy of the module is the one called.
    fs::create_symlink(::zoraz::test::BinPath("Lensor.so"), FileIn("Lensor.so"));
    PutOldProgram();

    EXPECT_TRUE(RunInstallation({Folder(), true}, UpdatedProgramImage(), nullptr));

    EXPECT_EQ(messages_, (std::vector<std::string>{kPatchedText, "Video module disabled"}));
    EXPECT_FALSE(RegKey::Open(HKEY_CLASSES_ROOT, "Zoraz.ZorazVideo").IsOpen());
    EXPECT_FALSE(RegKey::Open(HKEY_CLASSES_ROOT, "Zoraz.ZorazVideo.1").IsOpen());
    EXPECT_TRUE(ReadFile(FileIn("zoraz")) == UpdatedProgram());
}

// Nothing is registered and the folder has no module copy, so the patch succeeds and "Video module
// not installed" follows it.
TEST_F(DisableVideoTest, UnregisteredVideoModuleIsReportedAfterThePatch)
{
    PutOldProgram();
    EXPECT_TRUE(RunInstallation({Folder(), true}, UpdatedProgramImage(), nullptr));
    EXPECT_EQ(messages_, (std::vector<std::string>{kPatchedText, "Video module not installed"}));
    EXPECT_TRUE(ReadFile(FileIn("zoraz")) == UpdatedProgram());
}

// The video step runs after a failed patch as well, adding its own message.
TEST_F(DisableVideoTest, FollowsAFailedPatchToo)
{
    EXPECT_FALSE(RunInstallation({Folder(), true}, UpdatedProgramImage(), nullptr));
    EXPECT_EQ(messages_, (std::vector<std::string>{kCannotFindText, "Video module not installed"}));
}

// A registered module with no copy in the folder is left registered and adds no message.
TEST_F(DisableVideoTest, FolderWithoutTheModuleSaysNothingMore)
{
    ASSERT_EQ(::zoraz::test::RegisterServer("Lensor.so"), 0);
    PutOldProgram();
    EXPECT_TRUE(RunInstallation({Folder(), true}, UpdatedProgramImage(), nullptr));
    EXPECT_EQ(messages_, std::vector<std::string>{kPatchedText});
    EXPECT_TRUE(RegKey::Open(HKEY_CLASSES_ROOT, "Zoraz.ZorazVideo").IsOpen());
}

}  // namespace
}  // namespace zoraz::patch::test
