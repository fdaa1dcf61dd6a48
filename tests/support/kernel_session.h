// KernelSessionTest: the fixture a module's test suite starts from. The module is tested the way
// the program uses it: its server registered in a private registry, the real kernel created
// through the component runtime, the module added to the kernel by class id.
//
//   class TimerTest : public zoraz::test::KernelSessionTest {
//   protected:
//       TimerTest() : KernelSessionTest({"Ticklet.so"}) {}
//       void TearDown() override
//       {
//           timer_.Reset();  // the test's own references go before the modules do
//           KernelSessionTest::TearDown();
//       }
//       ComPtr<IZorazTimer> timer_;
//   };
//
//   TEST_F(TimerTest, Adds)
//   {
//       ASSERT_EQ(AddModule(CLSID_Timer), S_OK);
//       ASSERT_EQ(FindModule(&timer_), S_OK);
//       ...
//   }
//
// Set-up, per test:
//   - a TestEnvironment (private registry, device root, audio folder, home);
//   - the kernel server and the suite's servers registered there (a failure fails the test);
//   - kernel_, the kernel, created through CoCreateInstance as the program creates it.
// Tear-down, per test:
//   - every module still loaded removed, the last loaded first (as the program does, so a
//     module goes before the modules it loaded for itself), its sinks still subscribed;
//   - every sink subscribed with Advise unsubscribed, and the kernel released;
//   - every registered server asked DllCanUnloadNow: a server that still has objects or locks
//     after its session has leaked a reference, and the test fails saying which server.
// A suite that needs more (a virtual camera, a test clock) sets it up in its own SetUp before
// calling KernelSessionTest::SetUp, and releases its interfaces before calling TearDown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/kernel.h"
#include "platform/com/comptr.h"
#include "tests/support/test_env.h"

namespace zoraz::test {

// Removes every module the kernel has loaded, the last loaded first.
void RemoveAllModules(IZorazKernel* kernel);

// An export of a built server ("DllCanUnloadNow"), or null.
void* ServerExport(const std::string& server, const char* name);

class KernelSessionTest : public ::testing::Test {
protected:
    // `servers`: the servers the suite's modules live in ("Ticklet.so"); the kernel's own server
    // is always registered.
    explicit KernelSessionTest(std::vector<std::string> servers);

    void SetUp() override;
    void TearDown() override;

    // The kernel's AddModule and RemoveModule.
    HRESULT AddModule(const CLSID& clsid) { return kernel_->AddModule(clsid); }
    HRESULT RemoveModule(const CLSID& clsid) { return kernel_->RemoveModule(clsid); }

    // The loaded module's interface T, through the kernel's FindModuleInterface.
    template <class T>
    HRESULT FindModule(ComPtr<T>* out)
    {
        out->Reset();
        return kernel_->FindModuleInterface(IidOf<T>, out->PutVoid());
    }

    // Subscribes `sink` to the kernel's events (IZorazEventSink) until tear-down.
    void Advise(IUnknown* sink);

    TestEnvironment env_;
    ComPtr<IZorazKernel> kernel_;

private:
    std::vector<std::string> servers_;
    std::vector<DWORD> cookies_;
};

}  // namespace zoraz::test
