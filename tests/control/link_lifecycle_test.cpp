// Opening and closing the link: no robot, an unreadable device set, two robots, the module's
// identity and registration, a robot that goes silent or vanishes mid-run.
#include <filesystem>
#include <fstream>

#include "framework/registry_names.h"
#include "interfaces/kernel.h"
#include "platform/com/propertypage.h"
#include "platform/device/device_root.h"
#include "platform/registry/regkey.h"
#include "tests/control/link_fixture.h"

namespace controltest {
namespace {

namespace fs = std::filesystem;

size_t OpenDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class LinkLifecycleTest : public LinkTest {};

TEST_F(LinkLifecycleTest, WithoutARobotLoadingFailsAndNothingStaysOpen)
{
    ASSERT_EQ(LoadLink(), E_FAIL);  // warms up the kernel and loads the servers once
    const size_t before = OpenDescriptors();
    EXPECT_EQ(LoadLink(), E_FAIL);
    EXPECT_EQ(OpenDescriptors(), before);
#ifdef ZORAZ_TEST_THROUGH_KERNEL
    ComPtr<IModule> module;
    EXPECT_EQ(kernel_->GetModule(CLSID_Control, module.Put()), E_FAIL) << "the kernel discarded the module";
#endif
}

TEST_F(LinkLifecycleTest, LoadingFailsWhenTheDeviceSetCannotBeRead)
{
    // The class folder is a file: the set cannot be listed at all.
    fs::create_directories(env_.DeviceRoot());
    std::ofstream(zoraz::device::ClassFolder(GUID_DEVINTERFACE_ZORAZ)) << "not a folder";
    EXPECT_EQ(LoadLink(), E_FAIL);

    // An entry without a node, and a node that is a plain file, fail the same way.
    fs::remove(zoraz::device::ClassFolder(GUID_DEVINTERFACE_ZORAZ));
    const std::string entry = zoraz::device::ClassFolder(GUID_DEVINTERFACE_ZORAZ) + "/robot";
    fs::create_directories(entry);
    EXPECT_EQ(LoadLink(), E_FAIL);
    std::ofstream(entry + "/ZORAZ") << "x";
    EXPECT_EQ(LoadLink(), E_FAIL);
}

TEST_F(LinkLifecycleTest, OpensTheFirstRobotInNameOrder)
{
    zoraz::test::RobotSimulator second(zoraz::test::SimSettings().WithName("robot-b").WithState("remote"));
    zoraz::test::RobotSimulator first(zoraz::test::SimSettings().WithName("robot-a").WithState("remote"));
    ASSERT_TRUE(second.Running()) << second.StartError();
    ASSERT_TRUE(first.Running()) << first.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    EXPECT_EQ(device_->Move(1, 1), S_OK);
    EXPECT_EQ(first.LoggedBytes(), std::vector<std::string>{"03 00 00 00"});
    EXPECT_EQ(second.LoggedBytes(), std::vector<std::string>{});
}

TEST_F(LinkLifecycleTest, ModuleIdentityNameAndPages)
{
    zoraz::test::RobotSimulator sim;
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);

    ComPtr<IModule> module;
    ASSERT_EQ(device_.As(&module), S_OK);
    EXPECT_EQ(static_cast<void*>(module.Get()), static_cast<void*>(device_.Get()));

    char name[5];
    EXPECT_EQ(module->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "Cont");
    char full[64];
    EXPECT_EQ(module->GetName(full, sizeof full), S_OK);
    EXPECT_STREQ(full, "Control");
    CLSID clsid = GUID_NULL;
    EXPECT_EQ(module->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Control);

    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(device_.As(&pages), S_OK);
    CAUUID list{7, reinterpret_cast<GUID*>(&list)};
    EXPECT_EQ(pages->GetPages(&list), S_OK);
    EXPECT_EQ(list.cElems, 0u);
    EXPECT_EQ(list.pElems, nullptr);

    DeviceLink* link = nullptr;
    EXPECT_EQ(device_->GetDeviceLink(&link), S_OK);
    EXPECT_NE(link, nullptr);
    EXPECT_EQ(device_->GetDeviceLink(nullptr), E_POINTER);
    EXPECT_EQ(device_->CreateCommandBatch(nullptr), E_POINTER);

    // Its settings key exists (it holds no values), and registration listed it as "Control".
    EXPECT_TRUE(RegKey::Open(HKEY_CURRENT_USER, "Software\\Korvane\\Control").IsOpen());
    RegKey modules = RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey);
    ASSERT_TRUE(modules.IsOpen());
    EXPECT_EQ(modules.ReadString("Control").value_or(""), GuidToString(CLSID_Control));
    RegKey progId = RegKey::Open(HKEY_CLASSES_ROOT, "Zoraz.Control.1");
    EXPECT_EQ(progId.ReadString("").value_or(""), "QBX Drivelink");
}

TEST_F(LinkLifecycleTest, TerminateClosesTheLink)
{
    zoraz::test::RobotSimulator sim;
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    EXPECT_EQ(device_->SetPower(1), S_OK);  // handled, so the simulator has seen the link
    EXPECT_EQ(sim.State().connections, 1);
    UnloadLink();
    // The simulator notices the closed link on its own schedule; a status read is one round
    // of its loop, so a few of them are plenty.
    int connections = 1;
    for (int i = 0; i < 200 && connections != 0; ++i)
        connections = sim.State().connections;
    EXPECT_EQ(connections, 0);
}

TEST_F(LinkLifecycleTest, SilentRobotFailsTransfersUntilItAnswersAgain)
{
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    ASSERT_TRUE(sim.Fault("silent", true));
    EXPECT_EQ(device_->MoveArm(0, 0), E_FAIL);
    ZORAZ_STATUS status{};
    EXPECT_EQ(device_->ReadStatus(&status), E_FAIL);
    EXPECT_EQ(status.readFailed, 1);
    ASSERT_TRUE(sim.Fault("silent", false));
    // The failed write did not reach the shadow: the robot gets the left arm off again.
    EXPECT_EQ(device_->MoveArm(1, 0), S_OK);
    EXPECT_EQ(device_->ReadStatus(&status), S_OK);
    EXPECT_EQ(LONG{status.mode}, ZORAZ_MODE_REMOTE);
    const std::vector<zoraz::test::SimCommand> log = sim.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].outcome, "dropped");
    EXPECT_EQ(log[1].bytes, "04 0C 00 00");
}

TEST_F(LinkLifecycleTest, RobotVanishingMidRunFailsEveryCall)
{
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("remote"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    EXPECT_EQ(device_->Move(1, 1), S_OK);
    sim.Kill();

    EXPECT_EQ(device_->Move(1, 2), E_FAIL);
    EXPECT_EQ(device_->SetHand(0, 1), E_FAIL);
    EXPECT_EQ(device_->SetPower(0), E_FAIL);
    ZORAZ_STATUS status{};
    status.mode = ZORAZ_MODE_REMOTE;
    EXPECT_EQ(device_->ReadStatus(&status), E_FAIL);
    EXPECT_EQ(status.readFailed, 1);
    EXPECT_EQ(LONG{status.mode}, ZORAZ_MODE_REMOTE);
    ComPtr<IZorazCommandBatch> batch = NewBatch(device_.Get());
    EXPECT_EQ(batch->SetMode(3), S_OK);
    EXPECT_EQ(batch->Send(device_.Get()), E_FAIL);

    // Removing and adding the module again finds only the stale node: loading fails.
    UnloadLink();
    EXPECT_EQ(LoadLink(), E_FAIL);

    // A new robot at the same place is found by the next load.
    zoraz::test::RobotSimulator again(zoraz::test::SimSettings().WithState("remote"));
    ASSERT_TRUE(again.Running()) << again.StartError();
    ASSERT_EQ(LoadLink(), S_OK);
    EXPECT_EQ(device_->Move(2, 1), S_OK);
    EXPECT_EQ(again.LoggedBytes(), std::vector<std::string>{"03 01 00 00"});
}

}  // namespace
}  // namespace controltest
