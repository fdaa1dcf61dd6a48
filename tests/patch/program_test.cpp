// The programs themselves: Mendkit's scripted installs (including one whose writes the system
// cuts short), the two releases of the main program, and the whole path a user takes from
// scripts/install.sh to the updated program.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/patch/patch_fixture.h"
#include "tests/support/test_env.h"

namespace zoraz::patch::test {
namespace {

namespace fs = std::filesystem;
using ::zoraz::test::BinPath;

constexpr const char* kPatchedLine = "Zoraz.exe patched successfully\n";

using ScriptedInstallTest = InstallFolderTest;

TEST_F(ScriptedInstallTest, PrintsEachMessageAndSucceedsOnlyWhenPatched)
{
    PutOldProgram();
    std::string out;
    EXPECT_EQ(RunProgram(BinPath("Mendkit"), {"--path", Folder(), "--disable-video", "--yes"}, &out), 0);
    EXPECT_EQ(out, std::string(kPatchedLine) + "Video module not installed\n");
    EXPECT_TRUE(ReadFile(FileIn("zoraz")) == ReadFile(BinPath("zoraz-1.1")));

    // Now the backup name is free again but the program is the new one: a second run patches
    // again; a folder with no program fails.
    fs::remove(FileIn("zoraz"));
    EXPECT_EQ(RunProgram(BinPath("Mendkit"), {"--path", Folder(), "--yes"}, &out), 1);
    EXPECT_EQ(out, "Cannot find Zoraz.exe. Make sure the software is properly installed\n");
    EXPECT_TRUE(Names().empty());
}

TEST_F(ScriptedInstallTest, WithoutAPathUsesTheRecordedFolder)
{
    PutOldProgram();
    std::string out;
    EXPECT_EQ(RunProgram(BinPath("Mendkit"), {"--yes"}, &out), 0) << out;
    EXPECT_EQ(out, kPatchedLine);
}

TEST_F(ScriptedInstallTest, UnknownOptionIsRefused)
{
    std::string out;
    EXPECT_EQ(RunProgram(BinPath("Mendkit"), {"--frobnicate", "--yes"}, &out), 2);
    EXPECT_NE(out.find("frobnicate"), std::string::npos) << out;
}

TEST_F(ScriptedInstallTest, WriteCutShortBySizeLimitLeavesTheOldProgramWorking)
{
    PutOldProgram();
    const size_t limit = 1 << 20;
    ASSERT_GT(fs::file_size(BinPath("zoraz-1.1")), limit);
    std::string out;
    EXPECT_EQ(RunProgram(BinPath("Mendkit"), {"--path", Folder(), "--yes"}, &out, static_cast<int>(limit)), 1);
    EXPECT_EQ(out, "An error occurred while patching Zoraz.exe. You may have to reinstall and try again\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"zoraz"});
    EXPECT_EQ(ModeOf(FileIn("zoraz")), static_cast<int>(kOldMode));
    EXPECT_EQ(RunProgram(FileIn("zoraz"), {}, &out), 0);
    EXPECT_EQ(out, "old program\n");
}

TEST(ReleaseTest, EachBuildTellsItsVersion)
{
    std::string out;
    EXPECT_EQ(RunProgram(BinPath("zoraz"), {"--version"}, &out), 0);
    EXPECT_EQ(out, "Zoraz 1.0.0.0\n");
    EXPECT_EQ(RunProgram(BinPath("zoraz-1.1"), {"--version"}, &out), 0);
    EXPECT_EQ(out, "Zoraz 1.1.0.1\n");
}

// The tree must be fully built: install.sh builds whatever is missing, which is no work for a
// test.
bool TreeIsBuilt(std::string* why)
{
    const fs::path build = ZORAZ_BUILD_DIR;
    if (fs::weakly_canonical(build) != fs::weakly_canonical(fs::path(ZORAZ_SOURCE_DIR) / "build")) {
        *why = "scripts/install.sh builds and installs ./build only, and this test runs from " + build.string();
        return false;
    }
    std::string out;
    if (RunProgram("ninja", {"-C", build.string(), "-n"}, &out) != 0 ||
        out.find("no work to do") == std::string::npos) {
        *why = "the tree is not fully built, and scripts/install.sh would build the rest";
        return false;
    }
    return true;
}

TEST_F(ScriptedInstallTest, UpdatesAnInstallationMadeByTheInstallScript)
{
    std::string why;
    if (!TreeIsBuilt(&why))
        GTEST_SKIP() << why;
    // The prefix and the registry (ZORAZ_REGISTRY_DIR, HOME) are the test's own.
    const std::string prefix = Folder() + "prefix";
    const std::string folder = prefix + "/lib/zoraz/";
    std::string out;
    ASSERT_EQ(RunProgram("bash", {std::string(ZORAZ_SOURCE_DIR) + "/scripts/install.sh", prefix}, &out), 0) << out;
    ASSERT_TRUE(fs::exists(folder + "Mendkit"));
    EXPECT_EQ(RunProgram(folder + "zoraz", {"--version"}, &out), 0);
    EXPECT_EQ(out, "Zoraz 1.0.0.0\n");

    EXPECT_EQ(RunProgram(folder + "Mendkit", {"--path", folder, "--yes"}, &out), 0) << out;
    EXPECT_EQ(out, kPatchedLine);
    EXPECT_EQ(RunProgram(folder + "zoraz", {"--version"}, &out), 0) << out;
    EXPECT_EQ(out, "Zoraz 1.1.0.1\n");
    EXPECT_FALSE(fs::exists(folder + "zoraz.bak"));
}

}  // namespace
}  // namespace zoraz::patch::test
