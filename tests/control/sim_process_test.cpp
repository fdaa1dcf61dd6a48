// zoraz-sim as a process: its node appears where the link looks and goes when it ends, a stale
// node is taken over, a live one is not, and bad command lines are refused.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "interfaces/ids.h"
#include "platform/device/device_node.h"
#include "platform/device/device_root.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using zoraz::test::RobotSimulator;

// Signal 0 stands for the "quit" control command, so each pass ends the simulator a different way
// and then checks that it exits with 0 and removes its node, interface and control paths.
TEST(SimProcess, NodeIsWhereTheLinkLooksAndGoesOnEachWayOut)
{
    for (int signal : {SIGTERM, SIGINT, 0}) {
        SCOPED_TRACE(signal);
        zoraz::test::TestEnvironment env;
        RobotSimulator sim(zoraz::test::SimSettings().WithName("robot"));
        ASSERT_TRUE(sim.Running()) << sim.StartError();
        // value_or turns a failed listing into an empty list, so the assertion reports a mismatch;
        // exactly one interface, the simulator's, must be listed.
        const std::vector<std::string> listed =
            zoraz::device::ListInterfaces(GUID_DEVINTERFACE_ZORAZ, nullptr).value_or(std::vector<std::string>{});
        ASSERT_EQ(listed, std::vector<std::string>{sim.InterfacePath()});
        EXPECT_TRUE(fs::is_socket(sim.NodePath()));

        if (signal == 0) {
            EXPECT_EQ(sim.Control("quit"), "ok");
        } else {
            ASSERT_EQ(::kill(sim.Pid(), signal), 0);
        }
        EXPECT_EQ(sim.Stop(), 0);
        EXPECT_FALSE(fs::exists(sim.NodePath()));
        EXPECT_FALSE(fs::exists(sim.InterfacePath()));
        EXPECT_FALSE(fs::exists(sim.ControlPath()));
    }
}

TEST(SimProcess, TakesOverAStaleNodeButNotALiveOne)
{
    zoraz::test::TestEnvironment env;
    RobotSimulator first;
    ASSERT_TRUE(first.Running()) << first.StartError();

    // A second simulator for the same node must refuse to start while the first runs, and the
    // first must still answer its state query with JSON.
    RobotSimulator rival;
    EXPECT_FALSE(rival.Running());
    EXPECT_NE(rival.StartError().find("already being served"), std::string::npos) << rival.StartError();
    EXPECT_EQ(first.Control("state").rfind("{", 0), 0u) << "the first one still serves";

    // Kill leaves the node on disk, so the next simulator has a stale node to take over, and a
    // report written through that node must show in its log.
    first.Kill();
    ASSERT_TRUE(fs::is_socket(first.NodePath())) << "a killed simulator leaves its node";
    RobotSimulator second(zoraz::test::SimSettings().WithState("remote"));
    ASSERT_TRUE(second.Running()) << second.StartError();
    std::string error;
    zoraz::device::DeviceNode node = zoraz::device::DeviceNode::Open(second.NodePath(), &error);
    ASSERT_TRUE(node.IsOpen()) << error;
    EXPECT_TRUE(node.WriteReport({0x03, 0x00, 0x00, 0x00}));
    EXPECT_EQ(second.LoggedBytes(), std::vector<std::string>{"03 00 00 00"});
}

TEST(SimProcess, RefusesBadCommandLines)
{
    const char* lines[][3] = {
        {"--state", "flying", nullptr},
        {"--fault", "gremlins", nullptr},
        {"--init-ms", "-5", nullptr},
        {"--confirm-ms", "soon", nullptr},
        {"--name", "../escape", nullptr},
        {"--name", ".hidden", nullptr},
        {"--frobnicate", nullptr, nullptr},
        {"--name", nullptr, nullptr},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(std::string(args[0]) + " " + (args[1] ? args[1] : ""));
        const pid_t pid = ::fork();
        // The child sends stderr to /dev/null before exec. _exit(127) covers a failed exec without
        // running the test process's exit handlers, and 127 differs from the 2 that every bad line
        // must produce.
        if (pid == 0) {
            const std::string path = zoraz::test::BinPath("zoraz-sim");
            const char* argv[] = {path.c_str(), args[0], args[1], args[2], nullptr};
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 2);
            ::execv(argv[0], const_cast<char**>(argv));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

}  // namespace
