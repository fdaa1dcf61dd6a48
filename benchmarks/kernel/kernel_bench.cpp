// FireEvent to 1 and 16 subscribers, and one AddModule/RemoveModule cycle, through the real
// runtime: Hubcore and a test module server registered in a private registry.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "platform/com/runtime.h"
#include "tests/kernel/test_modules/test_module.h"
#include "tests/support/test_env.h"

namespace {

// Counts deliveries and ignores the event arguments.
class CountingSink final : public zoraz::ComObject<CountingSink, IZorazEventSink> {
public:
    HRESULT OnEvent(LONG, LONG) override
    {
        ++calls;
        return S_OK;
    }
    long calls = 0;

private:
    ~CountingSink() override = default;
};

// A private registry with the kernel and the test modules registered, and a kernel.
struct Bench {
    // Members are initialized before the body runs, so env, kernel and ok already exist here. ok
    // starts true, and each && skips the remaining work after the first failure.
    Bench()
    {
        for (const char* server : {"Hubcore.so", "KernelTestModules.so"})
            ok = ok && zoraz::test::RegisterServer(server) == S_OK;
        ok = ok && SUCCEEDED(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                                              kernel.PutVoid()));
    }
    zoraz::test::TestEnvironment env;
    ComPtr<IZorazKernel> kernel;
    bool ok = true;
};

void BM_FireEvent(benchmark::State& state)
{
    // Each run builds its own Bench, so every Arg gets a fresh registry and kernel.
    Bench bench;
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    if (!bench.ok || FAILED(bench.kernel.As(&container)) ||
        FAILED(container->FindConnectionPoint(IID_IZorazEventSink, point.Put()))) {
        state.SkipWithError("kernel not available");
        return;
    }
    std::vector<ComPtr<CountingSink>> sinks;
    std::vector<DWORD> cookies;
    // range(0) is the subscriber count, 1 or 16. The vector keeps each sink alive while it is
    // advised.
    for (int64_t i = 0; i < state.range(0); ++i) {
        sinks.push_back(CountingSink::Make());
        DWORD cookie = 0;
        point->Advise(sinks.back()->Identity(), &cookie);
        cookies.push_back(cookie);
    }
    LONG id = 0;
    bench.kernel->RegisterEvent("Bench.Event", &id, nullptr);

    for (auto _ : state)
        benchmark::DoNotOptimize(bench.kernel->FireEvent(id, 1));

    // Items are deliveries: 1000 iterations with 16 subscribers count as 16000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Unadvised before the Bench and its kernel go out of scope.
    for (DWORD cookie : cookies)
        point->Unadvise(cookie);
}
BENCHMARK(BM_FireEvent)->Arg(1)->Arg(16);

void BM_AddRemoveModule(benchmark::State& state)
{
    Bench bench;
    if (!bench.ok) {
        state.SkipWithError("kernel not available");
        return;
    }
    for (auto _ : state) {
        // Each iteration loads and unloads the module completely.
        bench.kernel->AddModule(kerneltest::CLSID_Alpha);
        bench.kernel->RemoveModule(kerneltest::CLSID_Alpha);
    }
}
BENCHMARK(BM_AddRemoveModule);

}  // namespace
