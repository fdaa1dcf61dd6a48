// The kernel tests' fixture: a private registry with Hubcore and the test servers registered,
// a kernel created through the component runtime, and one journal of everything the test
// modules and the test's sinks see, in the order they see it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "platform/com/comptr.h"
#include "tests/kernel/test_modules/test_module.h"
#include "tests/support/test_env.h"

namespace kerneltest {

// Every kernel test registers these and ends with each of them ready to unload.
inline constexpr const char* kServers[] = {"Hubcore.so", "KernelTestModules.so", "KernelTestFailing.so",
                                           "KernelTestPageless.so"};

// Module steps ("Alpha.Initialize", "Alpha.Terminate", "Alpha.Destroy") and sink calls
// ("s1 event 65536 7", "s1 new-module Kernel Test Alpha"), in order.
class Journal final : public Observer {
public:
    void OnStep(const char* module, Step step, IModule* self, IZorazKernel* kernel) override;
    void Add(std::string line);
    // The lines recorded since the last Take.
    std::vector<std::string> Take();

    // Runs after a module step is recorded: how a test acts inside Initialize or Terminate.
    std::function<void(const std::string& module, Step step, IModule* self, IZorazKernel* kernel)> onStep;

private:
    std::vector<std::string> lines_;
};

// A subscriber for both connection points. Each call is recorded as "<tag> <what>", then
// `then` runs with that text, so a test can act from inside a delivery.
class Recorder final : public zoraz::ComObject<Recorder, IZorazEventSink, IZorazBaseEvents> {
public:
    Recorder(std::string tag, Journal* journal) : tag_(std::move(tag)), journal_(journal) {}
    // Recorded as "<tag> destroyed": tells exactly when the last reference went.

    HRESULT QueryInterface(REFIID iid, void** out) override;
    HRESULT OnEvent(LONG id, LONG param) override;
    HRESULT OnNewEvent(const char* name) override;
    HRESULT OnRemoveEvent(const char* name) override;
    HRESULT OnNewModule(IModule* module) override;
    HRESULT OnRemoveModule(IModule* module) override;

    std::function<void(const std::string& what)> then;
    // Cleared, the object stops answering both sink interfaces, as a broken subscriber would.
    bool answering = true;

private:
    ~Recorder() override { journal_->Add(tag_ + " destroyed"); }
    void Record(const std::string& what);

    std::string tag_;
    Journal* journal_;
};

// An object that answers IZorazEventSink only.
class EventOnlySink final : public zoraz::ComObject<EventOnlySink, IZorazEventSink> {
public:
    HRESULT OnEvent(LONG, LONG) override { return S_OK; }

private:
    ~EventOnlySink() override = default;
};

// The module's name as GetName reports it.
std::string ModuleName(IModule* module);

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ComPtr<IConnectionPoint> Point(const IID& iid);
    // A new recorder, advised at the point for `iid`.
    ComPtr<Recorder> Subscribe(const std::string& tag, const IID& iid, DWORD* cookie = nullptr);
    // Names of the loaded modules in the order EnumModules lists them.
    std::vector<std::string> LoadedNames();
    ComPtr<IModule> Module(const CLSID& clsid);

    zoraz::test::TestEnvironment env_;
    Journal journal_;
    ComPtr<IZorazKernel> kernel_;
};

}  // namespace kerneltest
