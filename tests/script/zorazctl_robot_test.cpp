// zorazctl end to end: the installed kernel and robot link driving a zoraz-sim started by the
// test, including a robot that vanishes in the middle of a run.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/hresult.h"
#include "tests/script/run_program.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"

namespace zoraz::test {
namespace {

using Args = std::vector<std::string>;
using Bytes = std::vector<std::string>;

class ZorazctlRobot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp ends the test before its body runs if either library cannot be
        // registered.
        ASSERT_EQ(RegisterServer("Hubcore.so"), S_OK);
        ASSERT_EQ(RegisterServer("Linkwell.so"), S_OK);
    }
    std::string Script(const std::string& text)
    {
        // Every call writes to the same script.rbt, so a later call replaces the script an earlier
        // run used.
        const std::string path = env.Root() + "/script.rbt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static ProgramResult Ctl(const Args& args) { return RunProgram("zorazctl", args); }

    TestEnvironment env;
};

// Settings for a simulator: the robot state it starts in, initMs, and the faults it is given.
SimSettings Sim(const char* state, int initMs = 0, std::vector<std::string> faults = {})
{
    SimSettings settings;
    settings.state = state;
    settings.initMs = initMs;
    settings.faults = std::move(faults);
    return settings;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(ZorazctlRobot, RunPrintsEachLineAndDrivesTheRobot)
{
    RobotSimulator sim(Sim("monitor"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    // The script uses CRLF line ends and mixed case, and its last line comes after end.
    const ProgramResult r = Ctl({"run", Script("Mode Remote\r\nmove legs north fast leftarm up\r\n"
                                               "wait 2\r\nstop legs leftarm\r\nend\r\nlight change\r\n")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // run echoes each line as it runs it, in lower case with the CR removed, and stops printing at
    // end.
    EXPECT_EQ(r.out, "mode remote\nmove legs north fast leftarm up\nwait 2\nstop legs leftarm\nend\n");
    // Five messages reach the robot, and the "11 00 00 00" that light change sends in the other
    // tests is missing, so the line after end never runs.
    EXPECT_EQ(sim.LoggedBytes(),
              (Bytes{"01 01 00 00", "03 10 00 00", "04 03 00 00", "03 F0 00 00", "04 00 00 00"}));
}

TEST_F(ZorazctlRobot, RunStopsAtASyntaxErrorWithTheQuotedLine)
{
    RobotSimulator sim(Sim("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    const ProgramResult r = Ctl({"run", Script("light change\nmove legs north leftarm up\nlight change\nend\n")});
    // A syntax error ends the run with exit code 2 and quotes the failing line.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(Contains(r.err, "\"move legs north leftarm up\" Command Error!!!")) << r.err;
    // Only the first line reached the robot: nothing of the bad move is sent, and the third line
    // never runs.
    EXPECT_EQ(sim.LoggedBytes(), Bytes{"11 00 00 00"});
}

TEST_F(ZorazctlRobot, RunOfHostileFilesEndsCleanly)
{
    RobotSimulator sim(Sim("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();

    // 100 KB of 1007-character lines without "end": only the first 10000 bytes are read, each
    // line is cut at 255 characters (dropping its last word), and the run stops at the end of
    // the text, inside the tenth line.
    std::string many;
    // Each line is 12 + 990 + 4 + 1 = 1007 bytes, and the loop stops after 102 lines, at 102714
    // bytes; of the first 10000 bytes, nine whole lines take 9063, which leaves 937 bytes of the
    // tenth.
    while (many.size() < 100 * 1024)
        many += "light change" + std::string(990, ' ') + "tail\n";
    ProgramResult r = Ctl({"run", Script(many)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Ten light change messages, one for each line that was read, including the cut-off tenth one.
    EXPECT_EQ(sim.LoggedBytes(), Bytes(10, "11 00 00 00"));

    // Binary bytes: the first line is not understood.
    std::string binary = "x";
    // The leading "x" makes the text start with a printable character, so the run gets as far as
    // parsing a line and fails with a syntax error.
    for (int i = 0; i < 4096; ++i)
        binary.push_back(static_cast<char>((i * 131 + 7) % 256));
    // The log is cleared here and is still empty at the end of the test, so the binary run sent
    // nothing either.
    ASSERT_TRUE(sim.ClearLog());
    r = Ctl({"run", Script(binary)});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_TRUE(Contains(r.err, "Command Error!!!"));

    // Nothing printable at the start: nothing to run.
    r = Ctl({"run", Script(std::string("\x01\x02light change\n", 15))});
    // With nothing printable at the start, run exits with 65 and does not send anything.
    EXPECT_EQ(r.exitCode, 65) << r.err;
    EXPECT_TRUE(sim.LoggedBytes().empty());
}

TEST_F(ZorazctlRobot, ExecInterpretsOneLine)
{
    RobotSimulator sim(Sim("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    // The semicolon splits one exec line into two commands, and separate arguments are joined into
    // one line; together they produce three messages.
    ProgramResult r = Ctl({"exec", "move lefthand;righthand"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = Ctl({"exec", "move", "legs", "east", "fast"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(sim.LoggedBytes(), (Bytes{"05 01 00 00", "05 03 00 00", "03 12 00 00"}));

    ASSERT_TRUE(sim.ClearLog());
    r = Ctl({"exec", "move legs north leftarm up"});
    EXPECT_EQ(r.exitCode, 2);
    // exec prints only the bare error on stderr, without the quoted line that run adds.
    EXPECT_EQ(r.err, "Command Error!!!\n");
    EXPECT_TRUE(sim.LoggedBytes().empty());
}

TEST_F(ZorazctlRobot, StatusPrintsTheDecodedStatus)
{
    RobotSimulator sim(Sim("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    // The simulator's control channel answers "ok" once the status bytes are set.
    ASSERT_EQ(sim.Control("set-status 00 01 71 00"), "ok");
    const ProgramResult r = Ctl({"status"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // status prints six fixed lines, and each decoded field is named on its own line.
    EXPECT_EQ(r.out, "mode: 3 (Remote)\nvideo channel: 1\ncontrol channel: 0\narm lock: engaged\n"
                     "robot active: yes\nread failed: no\n");

    ASSERT_TRUE(sim.Fault("silent", true));
    const ProgramResult silent = Ctl({"status"});
    // With a silent robot the status text is still printed and shows the failed read, and the exit
    // code is 74.
    EXPECT_EQ(silent.exitCode, 74);
    EXPECT_TRUE(Contains(silent.out, "read failed: yes")) << silent.out;
}

TEST_F(ZorazctlRobot, PowerOnWaitsForTheRobotAndOffForStandby)
{
    // The robot starts in standby and needs initMs = 300 before it can leave it.
    RobotSimulator sim(Sim("standby", 300));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ProgramResult r = Ctl({"power", "on"});
    // power on returns only after the robot reports Monitor mode, which the simulator's own state
    // confirms.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "mode: 4 (Monitor)")) << r.out;
    EXPECT_EQ(sim.State().state, "monitor");

    r = Ctl({"power", "off", "--timeout", "10"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "mode: 2 (standby")) << r.out;
    // The last message sent is the one that switches the robot off, and it is the same message the
    // failed power on below ends with.
    EXPECT_EQ(sim.LoggedBytes().back(), "90 00 00 00");
}

TEST_F(ZorazctlRobot, PowerOnGivesUpAtTheTimeoutAndSwitchesOff)
{
    // stuck-init keeps the robot from ever finishing its start, so only the timeout can end the
    // wait.
    RobotSimulator sim(Sim("standby", 0, {"stuck-init"}));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    const ProgramResult r = Ctl({"power", "on", "--timeout=1"});
    // Giving up exits with 75, after at least one retry was printed.
    EXPECT_EQ(r.exitCode, 75) << r.err;
    EXPECT_TRUE(Contains(r.out, "Initializing Zoraz. Retry 1")) << r.out;
    EXPECT_TRUE(Contains(r.err, "Zoraz Not Yet Available")) << r.err;
    const Bytes log = sim.LoggedBytes();
    // Three or more messages were sent: the first one switches the robot on, the last one switches
    // it back off, and the ones between come from the retries.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "90 01 00 00");
    EXPECT_EQ(log.back(), "90 00 00 00");
}

TEST_F(ZorazctlRobot, NoRobotSaysWhereItLooked)
{
    ProgramResult r = Ctl({"status"});
    // With no simulator running, status exits with 69 and the error names the device folder it
    // searched.
    EXPECT_EQ(r.exitCode, 69);
    EXPECT_TRUE(Contains(r.err, "No robot found")) << r.err;
    EXPECT_TRUE(Contains(r.err, env.DeviceRoot() + "/{6427A340-DEE1-40C8-A119-3AB8BC9F9D58}")) << r.err;

    // A robot that died and left its node behind.
    RobotSimulator sim;
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    // After Kill the device node is left behind, so the error has to name that node while still
    // reporting that no robot was found.
    sim.Kill();
    r = Ctl({"status"});
    EXPECT_EQ(r.exitCode, 69);
    EXPECT_TRUE(Contains(r.err, sim.NodePath())) << r.err;
}

TEST_F(ZorazctlRobot, ARobotKilledMidRunIsReportedAndNothingHangs)
{
    RobotSimulator sim(Sim("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    // ChildProgram starts zorazctl without waiting, so the test can kill the robot while the
    // script is still running.
    ChildProgram run("zorazctl", {"run", Script("light change\nwait 30\nlight change\nwait 30\nend\n")});
    // Wait for the first line to reach the robot, then take the robot away.
    for (int i = 0; i < 1000 && sim.LoggedBytes().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(sim.LoggedBytes(), Bytes{"11 00 00 00"});
    sim.Kill();

    // If the program has not ended within the given bound, finished stays false and the assert
    // names the hang.
    const ProgramResult r = run.Finish(30000);
    ASSERT_TRUE(r.finished) << "zorazctl hung after the robot went away";
    EXPECT_EQ(r.exitCode, 74) << r.err;
    EXPECT_TRUE(Contains(r.err, "Lost the robot")) << r.err;
    // Only the lines printed before the loss appear, so the second light change never started.
    EXPECT_EQ(r.out, "light change\nwait 30\n");
}

}  // namespace
}  // namespace zoraz::test
