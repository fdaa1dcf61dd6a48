// The control tests' fixture: a private environment, and the robot link module loaded the way
// the main program loads it (through the kernel) against whatever robot the test provides.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/device.h"
#include "interfaces/kernel.h"
#include "platform/com/comptr.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"

namespace controltest {

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the kernel, adds the robot link module and finds its IZorazDevice, as the main
    // program does. Returns the first failure (AddModule's when no robot is found).
    HRESULT LoadLink();
    // Removes the module again (its Terminate closes the link).
    void UnloadLink();
    // Unload and load: a fresh link with zeroed shadows.
    void ReloadLink();

    zoraz::test::TestEnvironment env_;
    ComPtr<IZorazKernel> kernel_;
    ComPtr<IZorazDevice> device_;
};

// Every status field, in order, for readable comparisons.
std::string Describe(const ZORAZ_STATUS& status);

// A fresh batch from the device.
ComPtr<IZorazCommandBatch> NewBatch(IZorazDevice* device);

}  // namespace controltest
