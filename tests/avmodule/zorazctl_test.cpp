// zorazctl devices and capture, run as a person runs them, against the virtual devices.
#include <cstdio>
#include <filesystem>

#include "tests/avmodule/avmodule_fixture.h"

namespace avtest {
namespace {

namespace fs = std::filesystem;

using Outcome = zoraz::test::ShellOutcome;
// Runs the command through a shell and returns its exit status together with everything it
// printed.
Outcome Shell(const std::string& command) { return zoraz::test::RunShell(command); }

// Wraps the binary path in single quotes, so a path containing spaces reaches the shell as one
// word.
std::string Zorazctl() { return "'" + zoraz::test::BinPath("zorazctl") + "'"; }

class ZorazctlTest : public VideoModuleTest {};

TEST_F(ZorazctlTest, DevicesListsEachKindWithItsStoredName)
{
    // Each section lists a device's friendly name, and the names the devices are stored under also
    // appear in the output, for capture devices and compressors alike.
    Outcome run = Shell(Zorazctl() + " devices");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Video devices:\n  Test Pattern Camera"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("@device:video:zoraz.virtual-id=camera"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Audio devices:\n  Test Microphone"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("@device:vcodec:factory=jpegenc"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("@device:acodec:factory=alawenc"), std::string::npos) << run.output;
    // An unexpected extra argument is a usage error, with exit status 64, as in the argument table
    // below.
    EXPECT_EQ(Shell(Zorazctl() + " devices extra").status, 64);
}

TEST_F(ZorazctlTest, CaptureRecordsTheAskedTime)
{
    std::string out = Path("clip.avi");
    // The seconds value may be fractional. The recording must come within 0.3 s of it and include
    // sound, since nothing here turns the microphone off.
    Outcome run = Shell(Zorazctl() + " capture --seconds 1.5 '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    zoraz::test::Discovered d = zoraz::test::Discover(out);
    ASSERT_TRUE(d.ok) << d.text;
    EXPECT_NEAR(d.seconds, 1.5, 0.3) << d.text;
    EXPECT_FALSE(d.audio.empty()) << d.text;
}

TEST_F(ZorazctlTest, CaptureRefusesBadArgumentsAndReportsFailures)
{
    // Each of these is a usage error: a missing file, missing or non-positive seconds, two files,
    // or an unknown option.
    const char* usage[] = {"capture", "capture x.avi", "capture --seconds x.avi", "capture --seconds 0 x.avi",
                           "capture --seconds -1 x.avi", "capture --seconds 1", "capture --seconds 1 a.avi b.avi",
                           "capture --frames 3 x.avi"};
    for (const char* args : usage)
        EXPECT_EQ(Shell(Zorazctl() + " " + args).status, 64) << args;

    // No camera.
    Outcome run = Shell("ZORAZ_VIRTUAL_DEVICES=0 " + Zorazctl() + " capture --seconds 1 '" + Path("none.avi") + "'");
    // Without a camera, the tool fails with status 1 and creates no capture file.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Cannot start capture"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(Path("none.avi")));

    // A folder that does not exist.
    run = Shell(Zorazctl() + " capture --seconds 0.5 '" + Path("missing/clip.avi") + "'");
    // An unreachable capture folder fails with status 1 and a message naming where the recording
    // stays.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("stays in"), std::string::npos) << run.output;
}

TEST_F(ZorazctlTest, ADiskFullDuringTheCopyFailsAndKeepsTheRecording)
{
    // A small file system of its own, in a mount namespace of its own.
    if (Shell("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs \"" + env_.Root() + "\" 2>/dev/null'").status != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    std::string small = Path("small");
    fs::create_directories(small);
    // The small mount exists only inside this unshare's namespace, so the capture and the ls
    // listing must run in the same shell, which then exits with the capture's status.
    Outcome run = Shell("unshare -m sh -c 'mount -t tmpfs -o size=256k tmpfs \"" + small + "\" && " + Zorazctl() +
                    " capture --seconds 1 \"" + small + "/clip.avi\"; status=$?; ls -A \"" + small +
                    "\"; exit $status'");
    EXPECT_EQ(run.status, 1) << run.output;
    // The failure code of the copy must appear in the output, in hexadecimal.
    EXPECT_NE(run.output.find("0x80070070"), std::string::npos) << run.output;
    // Nothing was left in the small file system, and the recording stayed in the temporary file.
    EXPECT_EQ(run.output.find("clip.avi"), run.output.rfind("clip.avi")) << run.output;
    auto at = run.output.find("stays in ");
    ASSERT_NE(at, std::string::npos) << run.output;
    // The path runs from just after the nine characters of "stays in " up to the ".\n" that ends
    // the sentence: "stays in /t/LNS1.tmp.\n" gives /t/LNS1.tmp.
    std::string temp = run.output.substr(at + 9, run.output.find(".\n", at) - at - 9);
    EXPECT_TRUE(zoraz::test::Discover(temp).ok) << temp;
}

}  // namespace
}  // namespace avtest
