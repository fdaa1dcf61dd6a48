// The device layer on its own: the device root, listing interfaces in name order, opening
// nodes, and the socket exchange (answers counted, late answers discarded, a gone peer).
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>

#include "interfaces/ids.h"
#include "platform/device/device_node.h"
#include "platform/device/device_root.h"
#include "platform/device/local_socket.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using zoraz::device::DeviceNode;
using zoraz::device::Report;

TEST(DeviceLayer, DeviceRootFollowsTheEnvironment)
{
    zoraz::test::TestEnvironment env;
    EXPECT_EQ(zoraz::device::DeviceRoot(), env.DeviceRoot());
    setenv("ZORAZ_DEVICE_ROOT", "/srv/robots//", 1);
    EXPECT_EQ(zoraz::device::DeviceRoot(), "/srv/robots");
    EXPECT_EQ(zoraz::device::ClassFolder(GUID_DEVINTERFACE_ZORAZ),
              "/srv/robots/{6427A340-DEE1-40C8-A119-3AB8BC9F9D58}");
    setenv("ZORAZ_DEVICE_ROOT", "", 1);
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(zoraz::device::DeviceRoot(), "/run/user/4242/zoraz/devices");
    unsetenv("ZORAZ_DEVICE_ROOT");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(zoraz::device::DeviceRoot(), "/tmp/zoraz-" + std::to_string(::getuid()) + "/devices");
}

TEST(DeviceLayer, ListsTheFoldersOfAClassInNameOrder)
{
    zoraz::test::TestEnvironment env;
    std::string error;
    EXPECT_EQ(zoraz::device::ListInterfaces(GUID_DEVINTERFACE_ZORAZ, &error), std::vector<std::string>{});

    const std::string folder = zoraz::device::ClassFolder(GUID_DEVINTERFACE_ZORAZ);
    for (const char* name : {"b-robot", "a-robot", "B-robot", ".hidden"})
        fs::create_directories(folder + "/" + name);
    std::ofstream(folder + "/c-not-a-folder") << "x";
    EXPECT_EQ(zoraz::device::ListInterfaces(GUID_DEVINTERFACE_ZORAZ, &error),
              (std::vector<std::string>{folder + "/B-robot", folder + "/a-robot", folder + "/b-robot"}));

    fs::remove_all(folder);
    std::ofstream(folder) << "a file where the class folder should be";
    EXPECT_EQ(zoraz::device::ListInterfaces(GUID_DEVINTERFACE_ZORAZ, &error), std::nullopt);
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    EXPECT_TRUE(zoraz::device::RestartFirstDeviceOfSetupClass(GUID_NULL));
}

TEST(DeviceLayer, OpensOnlySocketsAndCharacterDevices)
{
    zoraz::test::TestEnvironment env;
    std::string error;
    EXPECT_FALSE(DeviceNode::Open(env.Root() + "/missing", &error).IsOpen());
    EXPECT_NE(error.find("missing"), std::string::npos);
    std::ofstream(env.Root() + "/plain") << "x";
    EXPECT_FALSE(DeviceNode::Open(env.Root() + "/plain", &error).IsOpen());
    EXPECT_NE(error.find("neither a socket nor a character device"), std::string::npos) << error;

    // A character device: one write is one report; a read must bring all 4 bytes.
    DeviceNode null = DeviceNode::Open("/dev/null", &error);
    ASSERT_TRUE(null.IsOpen()) << error;
    EXPECT_TRUE(null.WriteReport({0x03, 0x00, 0x00, 0x00}));
    Report report{1, 2, 3, 4};
    EXPECT_FALSE(null.ReadReport(&report)) << "an empty read is no status";
    EXPECT_EQ(report, (Report{1, 2, 3, 4}));
    DeviceNode zero = DeviceNode::Open("/dev/zero", &error);
    ASSERT_TRUE(zero.IsOpen()) << error;
    EXPECT_TRUE(zero.ReadReport(&report));
    EXPECT_EQ(report, (Report{0, 0, 0, 0}));
    zero.Close();
    EXPECT_FALSE(zero.ReadReport(&report));
    EXPECT_FALSE(zero.WriteReport(report));
}

// A socket node served by the test itself, one answer at a time.
class ScriptedNode {
public:
    explicit ScriptedNode(const std::string& path)
        : listener_(zoraz::device::ListenLocalSocket(path, SOCK_SEQPACKET, 1, nullptr))
    {
    }
    bool Accept()
    {
        peer_.Reset(::accept(listener_.Get(), nullptr, nullptr));
        return peer_.IsValid();
    }
    std::vector<uint8_t> Receive()
    {
        uint8_t buffer[16];
        const ssize_t n = ::recv(peer_.Get(), buffer, sizeof buffer, 0);
        return n > 0 ? std::vector<uint8_t>(buffer, buffer + n) : std::vector<uint8_t>{};
    }
    void Answer(std::vector<uint8_t> bytes) { ::send(peer_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void Hangup() { peer_.Reset(); }

private:
    UniqueFd listener_;
    UniqueFd peer_;
};

TEST(DeviceLayer, SocketExchangeCountsAnswersAndDropsLateOnes)
{
    zoraz::test::TestEnvironment env;
    const std::string path = env.Root() + "/node";
    ScriptedNode robot(path);
    std::string error;
    // A short limit: the robot below stays silent on purpose once.
    DeviceNode node = DeviceNode::Open(path, &error, 100);
    ASSERT_TRUE(node.IsOpen()) << error;
    ASSERT_TRUE(robot.Accept());

    // A command report is taken only when the robot says it took all 4 bytes.
    std::vector<uint8_t> received;
    std::thread taker([&] {
        received = robot.Receive();
        robot.Answer({4});
    });
    EXPECT_TRUE(node.WriteReport({0x90, 0x01, 0x00, 0x00}));
    taker.join();
    EXPECT_EQ(received, (std::vector<uint8_t>{0x90, 0x01, 0x00, 0x00}));

    // An answer queued before the request is stale: it is discarded, and without a fresh
    // answer the transfer fails when its time is up.
    robot.Answer({0x00, 0x01, 0x41, 0x00});
    Report report{9, 9, 9, 9};
    EXPECT_FALSE(node.ReadReport(&report));
    EXPECT_EQ(report, (Report{9, 9, 9, 9}));
    EXPECT_EQ(robot.Receive(), std::vector<uint8_t>{zoraz::device::kReadRequest});

    // A robot that answers late: the late answer is discarded at the next transfer.
    robot.Answer({0x00, 0x0E, 0x41, 0x00});  // late, for the read above
    std::thread reader([&] {
        EXPECT_EQ(robot.Receive(), std::vector<uint8_t>{zoraz::device::kReadRequest});
        robot.Answer({0x00, 0x02, 0x41, 0x00});
    });
    EXPECT_TRUE(node.ReadReport(&report));
    reader.join();
    EXPECT_EQ(report, (Report{0x00, 0x02, 0x41, 0x00}));

    // Short answers fail.
    std::thread shorts([&] {
        robot.Receive();
        robot.Answer({2});
        robot.Receive();
        robot.Answer({0x00, 0x02, 0x41});
    });
    EXPECT_FALSE(node.WriteReport({0x03, 0x00, 0x00, 0x00}));
    EXPECT_FALSE(node.ReadReport(&report));
    shorts.join();
    EXPECT_EQ(report, (Report{0x00, 0x02, 0x41, 0x00}));

    // The robot hangs up: the node closes itself and every transfer fails at once.
    robot.Hangup();
    EXPECT_FALSE(node.WriteReport({0x03, 0x00, 0x00, 0x00}));
    EXPECT_FALSE(node.IsOpen());
    EXPECT_FALSE(node.ReadReport(&report));
}

TEST(DeviceLayer, LongDeviceRootsWork)
{
    zoraz::test::TestEnvironment env;
    std::string deep = env.DeviceRoot();
    while (deep.size() < 150)
        deep += "/a-rather-long-folder-name";
    setenv("ZORAZ_DEVICE_ROOT", deep.c_str(), 1);
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_GT(sim.NodePath().size(), 108u);
    std::string error;
    DeviceNode node = DeviceNode::Open(sim.NodePath(), &error);
    ASSERT_TRUE(node.IsOpen()) << error;
    EXPECT_TRUE(node.WriteReport({0x03, 0x00, 0x00, 0x00}));
    Report report{};
    EXPECT_TRUE(node.ReadReport(&report));
    EXPECT_EQ(report, (Report{0x00, 0x01, 0x41, 0x00}));
}

}  // namespace
