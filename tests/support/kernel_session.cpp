// The module suites' kernel session.
#include "tests/support/kernel_session.h"

#include "platform/com/connection.h"
#include "platform/com/runtime.h"

namespace zoraz::test {
namespace {

// Looks up the kernel's IZorazEventSink connection point through IConnectionPointContainer. The
// result is empty when the kernel is null or does not answer for the container. Advise and
// TearDown each look it up afresh rather than keeping it.
ComPtr<IConnectionPoint> EventPoint(IZorazKernel* kernel)
{
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    if (kernel && SUCCEEDED(kernel->QueryInterface(IID_IConnectionPointContainer, container.PutVoid())))
        container->FindConnectionPoint(IID_IZorazEventSink, point.Put());
    return point;
}

}  // namespace

// Each pass enumerates the modules from scratch and removes only the last one listed, since a
// removal can change what is still loaded. For example, with A, B and C loaded it removes C, then
// lists A and B and removes B, and so on. It stops once the list is empty or a removal fails, so a
// module that refuses to go ends the loop instead of repeating it.
void RemoveAllModules(IZorazKernel* kernel)
{
    for (;;) {
        ComPtr<IEnumModules> e;
        if (FAILED(kernel->EnumModules(e.Put())))
            return;
        std::vector<CLSID> loaded;
        ModuleRecord record{};
        ULONG fetched = 0;
        while (e->Next(1, &record, &fetched) == S_OK) {
            CLSID clsid{};
            record.module->GetClassID(&clsid);
            // The enumerator hands out a reference in record.module. Releasing it at once keeps
            // only the class id, so this function holds no module reference when RemoveModule
            // runs.
            record.module->Release();
            loaded.push_back(clsid);
        }
        if (loaded.empty() || FAILED(kernel->RemoveModule(loaded.back())))
            return;
    }
}

void* ServerExport(const std::string& server, const char* name)
{
    void* library = CoLoadServerLibrary(BinPath(server).c_str(), nullptr);
    return library ? CoGetServerExport(library, name) : nullptr;
}

KernelSessionTest::KernelSessionTest(std::vector<std::string> servers) : servers_(std::move(servers))
{
    // Putting the kernel's own server first registers it before the suite's servers, and TearDown
    // checks it with DllCanUnloadNow like the others.
    servers_.insert(servers_.begin(), "Hubcore.so");
}

void KernelSessionTest::SetUp()
{
    for (const std::string& server : servers_)
        ASSERT_EQ(RegisterServer(server), S_OK) << server;
    ASSERT_EQ(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                               kernel_.PutVoid()),
              S_OK);
}

void KernelSessionTest::TearDown()
{
    // Modules are removed before the sinks are unadvised, so the sinks still hear those removals.
    // The kernel reference is dropped before any server is asked DllCanUnloadNow.
    if (kernel_) {
        RemoveAllModules(kernel_.Get());
        if (ComPtr<IConnectionPoint> point = EventPoint(kernel_.Get()))
            for (DWORD cookie : cookies_)
                point->Unadvise(cookie);
    }
    cookies_.clear();
    kernel_.Reset();
    for (const std::string& server : servers_) {
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(ServerExport(server, "DllCanUnloadNow"));
        // A failed ASSERT returns from TearDown, so servers later in the list go unchecked.
        ASSERT_NE(canUnload, nullptr) << server;
        EXPECT_EQ(canUnload(), S_OK) << server << " still has objects or locks after the session";
    }
}

void KernelSessionTest::Advise(IUnknown* sink)
{
    ComPtr<IConnectionPoint> point = EventPoint(kernel_.Get());
    // When the point is missing, the ASSERT returns before a cookie is stored, and TearDown has
    // nothing to unadvise for this sink.
    ASSERT_TRUE(point) << "the kernel has no event connection point";
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
    // The cookie is kept so TearDown can unadvise every sink added during the test.
    cookies_.push_back(cookie);
}

}  // namespace zoraz::test
