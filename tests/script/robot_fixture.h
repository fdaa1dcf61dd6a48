// RobotFixture: the real kernel and robot link, loaded through the registry as the main program
// loads them, driving a zoraz-sim started for the test.
#pragma once

#include <gtest/gtest.h>

#include "interfaces/device.h"
#include "interfaces/kernel.h"
#include "platform/com/comptr.h"
#include "platform/com/runtime.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"

namespace zoraz::test {

class RobotFixture : public ::testing::Test {
protected:
    static SimSettings RemoteMode()
    {
        SimSettings settings;
        settings.state = "remote";
        return settings;
    }

    void SetUp() override
    {
        ASSERT_EQ(RegisterServer("Hubcore.so"), S_OK);
        ASSERT_EQ(RegisterServer("Linkwell.so"), S_OK);
        ASSERT_TRUE(sim.Running()) << sim.StartError();
        ASSERT_EQ(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                                   kernel.PutVoid()),
                  S_OK);
        LoadLink();
    }
    void TearDown() override
    {
        device.Reset();
        if (kernel)
            kernel->RemoveModule(CLSID_Control);
        kernel.Reset();
    }

    // Loads the robot link afresh (its motor and hand shadows start at 0) and forgets the log.
    void LoadLink()
    {
        device.Reset();
        kernel->RemoveModule(CLSID_Control);
        ASSERT_EQ(kernel->AddModule(CLSID_Control), S_OK);
        ASSERT_EQ(kernel->FindModuleInterface(IID_IZorazDevice, device.PutVoid()), S_OK);
        ASSERT_TRUE(sim.ClearLog());
    }

    TestEnvironment env;
    RobotSimulator sim{RemoteMode()};
    ComPtr<IZorazKernel> kernel;
    ComPtr<IZorazDevice> device;
};

}  // namespace zoraz::test
