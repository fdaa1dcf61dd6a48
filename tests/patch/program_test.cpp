// Mendkit as a program: scripted installs (one of them with its writes cut short by the
// system), and the whole path a user takes from scripts/install.sh to the updated program
// running against the robot simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

#include <QProcess>
#include <QThread>

#include "platform/registry/regkey.h"
#include "tests/patch/patch_fixture.h"
#include "tests/support/sim_fixture.h"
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

// The tree must have been built whole: install.sh builds whatever is missing, which is no
// work for a test (bringing an already built tree up to date is).
bool TreeIsBuilt(std::string* why)
{
    const fs::path build = ZORAZ_BUILD_DIR;
    if (fs::weakly_canonical(build) != fs::weakly_canonical(fs::path(ZORAZ_SOURCE_DIR) / "build")) {
        *why = "scripts/install.sh builds and installs ./build only, and this test runs from " + build.string();
        return false;
    }
    std::string out;
    if (RunProgram("ninja", {"-C", build.string(), "-t", "targets", "all"}, &out) != 0) {
        *why = "cannot list the build's targets with ninja";
        return false;
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("bin/"))
            continue;
        const std::string output = line.substr(0, line.find(':'));
        if (!fs::exists(build / output)) {
            *why = "the tree is not fully built (no " + output + "), and scripts/install.sh would build the rest";
            return false;
        }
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

    // The updated program starts from the installation against the simulator: it switches the
    // robot on and, asked to end, switches it off again.
    ::zoraz::test::RobotSimulator sim(::zoraz::test::SimSettings().WithState("monitor"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZORAZ_VIRTUAL_DEVICES", "1");
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString(folder + "zoraz"), {"-Embedding"});
    ASSERT_TRUE(program.waitForStarted(10000));
    auto logged = [&sim](const char* bytes) {
        std::vector<std::string> log = sim.LoggedBytes();
        return std::find(log.begin(), log.end(), bytes) != log.end();
    };
    for (int i = 0; i < 300 && !logged("90 01 00 00"); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(logged("90 01 00 00")) << "the updated program did not switch the robot on";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000)) << "the updated program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(logged("90 00 00 00")) << "the updated program did not switch the robot off";

    // Run again to disable video: the installation's own video module unregisters itself.
    ASSERT_TRUE(RegKey::Open(HKEY_CLASSES_ROOT, "Zoraz.ZorazVideo").IsOpen());
    EXPECT_EQ(RunProgram(folder + "Mendkit", {"--disable-video", "--yes"}, &out), 0) << out;
    EXPECT_EQ(out, std::string(kPatchedLine) + "Video module disabled\n");
    EXPECT_FALSE(RegKey::Open(HKEY_CLASSES_ROOT, "Zoraz.ZorazVideo").IsOpen());
}

}  // namespace
}  // namespace zoraz::patch::test
