// Round trips through the robot link to the simulated robot: one command report (written and
// acknowledged) and one status read, each through the kernel-loaded module as the main
// program calls it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "interfaces/device.h"
#include "interfaces/kernel.h"
#include "platform/com/comptr.h"
#include "platform/com/runtime.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"

namespace {

// One private environment, simulator and loaded link for the whole run.
struct Rig {
    // Declared first, so the environment is built before the simulator and destroyed after
    // everything else.
    zoraz::test::TestEnvironment env;
    std::unique_ptr<zoraz::test::RobotSimulator> sim;
    ComPtr<IZorazKernel> kernel;
    ComPtr<IZorazDevice> device;

    Rig()
    {
        sim = std::make_unique<zoraz::test::RobotSimulator>(zoraz::test::SimSettings().WithState("remote"));
        // Without a running simulator, device stays null and both benchmarks skip.
        if (!sim->Running()) {
            std::fprintf(stderr, "zoraz-sim did not start: %s\n", sim->StartError().c_str());
            return;
        }
        // The || chain stops at the first failure and leaves device null. The message does not say
        // which step failed.
        if (zoraz::test::RegisterServer("Hubcore.so") != S_OK || zoraz::test::RegisterServer("Linkwell.so") != S_OK ||
            FAILED(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                                    kernel.PutVoid())) ||
            FAILED(kernel->AddModule(CLSID_Control)) ||
            FAILED(kernel->FindModuleInterface(IID_IZorazDevice, device.PutVoid())))
            std::fprintf(stderr, "cannot load the robot link through the kernel\n");
    }
    // The body runs before the members are destroyed. The device is released and the module
    // removed while the kernel, simulator and environment still exist.
    ~Rig()
    {
        device = nullptr;
        if (kernel)
            kernel->RemoveModule(CLSID_Control);
        kernel = nullptr;
    }
};

Rig& TheRig()
{
    // Built on first use, shared by both benchmarks, and destroyed at program exit.
    static Rig rig;
    return rig;
}

void BM_CommandRoundTrip(benchmark::State& state)
{
    IZorazDevice* device = TheRig().device.Get();
    if (device == nullptr) {
        // Reports the benchmark as skipped rather than timing nothing.
        state.SkipWithError("no robot link");
        return;
    }
    LONG direction = 1;
    for (auto _ : state) {
        if (device->Move(direction, ZORAZ_SPEED_NORMAL) != S_OK) {
            state.SkipWithError("Move failed");
            break;
        }
        // Cycles through 1 to 8 and wraps: 3 becomes 4, and 8 becomes 1.
        direction = direction % 8 + 1;
    }
}
BENCHMARK(BM_CommandRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_StatusRead(benchmark::State& state)
{
    IZorazDevice* device = TheRig().device.Get();
    if (device == nullptr) {
        state.SkipWithError("no robot link");
        return;
    }
    ZORAZ_STATUS status{};
    for (auto _ : state) {
        if (device->ReadStatus(&status) != S_OK) {
            state.SkipWithError("ReadStatus failed");
            break;
        }
        // Keeps the status in use so the compiler cannot drop the read.
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_StatusRead)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs both registered benchmarks.
BENCHMARK_MAIN();
