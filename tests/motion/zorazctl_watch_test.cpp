// zorazctl watch, run as a person runs it, on the virtual camera.
#include <cstdio>
#include <cstdlib>

#include "tests/motion/motion_fixture.h"

namespace motiontest {
namespace {

using Outcome = zoraz::test::ShellOutcome;
Outcome Shell(const std::string& command) { return zoraz::test::RunShell(command); }

std::string Watch(const std::string& options)
{
    // Single quotes keep the binary path as one shell word even if it contains spaces.
    return "'" + zoraz::test::BinPath("zorazctl") + "' watch " + options;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

using ZorazctlWatch = MotionTest;

TEST_F(ZorazctlWatch, MovingBallPrintsTriggersAndTheirPictures)
{
    const std::string folder = Path("watched");
    Outcome run = Shell(Watch("--seconds 4 --skip 0 --wait 10 --blobs 20 --save-folder '" + folder +
                              "' --save-frames 1"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_GE(Count(run.output, " Motion.Detect\n"), 1u) << run.output;
    // The two leading spaces and the folder with its slash make only save lines for this folder
    // count.
    EXPECT_GE(Count(run.output, "  saved " + folder + "/"), 2u) << run.output;
    EXPECT_GE(PngFiles(folder).size(), 2u);
}

TEST_F(ZorazctlWatch, StillSceneRunsWithoutATrigger)
{
    // Set in this process so the shell child inherits it; TearDown removes it.
    setenv("ZORAZ_VIRTUAL_CAMERA_STILL", "1", 1);
    Outcome run = Shell(Watch("--seconds 2 --skip 0 --blobs 20"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Motion.Detect"), 0u) << run.output;
    EXPECT_NE(run.output.find("0 triggers"), std::string::npos) << run.output;
}

TEST_F(ZorazctlWatch, BadOptionsAreUsageErrors)
{
    // 64 is the sysexits usage error. The cases are no options, zero seconds, a non-numeric
    // threshold, a save folder longer than 300 characters, and a stray word.
    EXPECT_EQ(Shell(Watch("")).status, 64);
    EXPECT_EQ(Shell(Watch("--seconds 0")).status, 64);
    EXPECT_EQ(Shell(Watch("--seconds 1 --threshold lots")).status, 64);
    EXPECT_EQ(Shell(Watch("--seconds 1 --save-folder /" + std::string(300, 'x'))).status, 64);
    EXPECT_EQ(Shell(Watch("--seconds 1 extra")).status, 64);
}

TEST_F(ZorazctlWatch, StoredSettingsAreKept)
{
    // Loads the detector in this process only to store a blob setting of 7000.
    ASSERT_EQ(LoadMotion(), S_OK);
    motion_->SetBlobs(7000);
    UnloadMotion();
    ASSERT_EQ(kernel_->RemoveModule(CLSID_ZorazVideo), S_OK) << "one process owns the camera at a time";
    Outcome run = Shell(Watch("--seconds 1 --blobs 20"));
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(LoadMotion(), S_OK);
    LONG blobs = 0;
    motion_->GetBlobs(&blobs);
    // The command's --blobs 20 left the stored 7000 in place.
    EXPECT_EQ(blobs, 7000);
}

}  // namespace
}  // namespace motiontest
