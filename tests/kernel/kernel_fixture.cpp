// The kernel tests' fixture.
#include "tests/kernel/kernel_fixture.h"

#include "platform/com/runtime.h"

namespace kerneltest {
namespace {

// Returns "?" for any value outside the three steps.
const char* StepName(Step step)
{
    switch (step) {
    case Step::Initialize: return "Initialize";
    case Step::Terminate: return "Terminate";
    case Step::Destroy: return "Destroy";
    }
    return "?";
}

// Resolves a named export from a test server's library; callers treat a null result as the export
// being absent.
void* ServerExport(const char* server, const char* name)
{
    void* library = CoLoadServerLibrary(zoraz::test::BinPath(server).c_str(), nullptr);
    return CoGetServerExport(library, name);
}

// Only servers that export KernelTestSetObserver are told; passing null detaches them all.
void SetObservers(Observer* observer)
{
    for (const char* server : kServers)
        if (auto set = reinterpret_cast<SetObserverFn>(ServerExport(server, "KernelTestSetObserver")))
            set(observer);
}

}  // namespace

// The step is journaled before the onStep hook runs, so the hook's own lines follow it.
void Journal::OnStep(const char* module, Step step, IModule* self, IZorazKernel* kernel)
{
    Add(std::string(module) + "." + StepName(step));
    if (onStep)
        onStep(module, step, self, kernel);
}

void Journal::Add(std::string line) { lines_.push_back(std::move(line)); }

// Returns the lines and empties the journal, so each check sees only what happened since the last
// Take.
std::vector<std::string> Journal::Take() { return std::exchange(lines_, {}); }

// With answering off, only the two sink interfaces are refused, so the kernel skips this recorder
// at delivery while its other interfaces still work.
HRESULT Recorder::QueryInterface(REFIID iid, void** out)
{
    if (out != nullptr && !answering && (iid == IID_IZorazEventSink || iid == IID_IZorazBaseEvents)) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, out);
}

void Recorder::Record(const std::string& what)
{
    journal_->Add(tag_ + " " + what);
    if (then)
        then(what);
}

HRESULT Recorder::OnEvent(LONG id, LONG param)
{
    Record("event " + std::to_string(id) + " " + std::to_string(param));
    return S_OK;
}

HRESULT Recorder::OnNewEvent(const char* name)
{
    Record(std::string("new-event ") + name);
    return S_OK;
}

HRESULT Recorder::OnRemoveEvent(const char* name)
{
    Record(std::string("remove-event ") + name);
    return S_OK;
}

HRESULT Recorder::OnNewModule(IModule* module)
{
    Record("new-module " + ModuleName(module));
    return S_OK;
}

HRESULT Recorder::OnRemoveModule(IModule* module)
{
    Record("remove-module " + ModuleName(module));
    return S_OK;
}

// Gives "?" for a null module or a failed GetName; the buffer starts zeroed and its full size is
// passed.
std::string ModuleName(IModule* module)
{
    char name[256] = {};
    if (module == nullptr || FAILED(module->GetName(name, sizeof name)))
        return "?";
    return name;
}

// Observers are attached before the kernel is created, so every step from creation on is
// journaled.
void KernelTest::SetUp()
{
    for (const char* server : kServers) {
        ASSERT_EQ(zoraz::test::RegisterServer(server), S_OK) << server;
    }
    SetObservers(&journal_);
    ASSERT_EQ(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                               kernel_.PutVoid()),
              S_OK);
}

// The kernel is released first, so that DllCanUnloadNow and the object count judge only what the
// test leaked; observers are detached last.
void KernelTest::TearDown()
{
    kernel_ = nullptr;
    for (const char* server : kServers) {
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(ServerExport(server, "DllCanUnloadNow"));
        ASSERT_NE(canUnload, nullptr) << server;
        EXPECT_EQ(canUnload(), S_OK) << server << " still has objects or locks";
    }
    EXPECT_EQ(zoraz::server::ObjectCount(), 0) << "a sink of the test was never released";
    SetObservers(nullptr);
}

ComPtr<IConnectionPoint> KernelTest::Point(const IID& iid)
{
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(kernel_.As(&container), S_OK);
    ComPtr<IConnectionPoint> point;
    if (container) {
        EXPECT_EQ(container->FindConnectionPoint(iid, point.Put()), S_OK);
    }
    return point;
}

// The cookie is optional; the returned recorder is the test's reference, and the point holds
// another.
ComPtr<Recorder> KernelTest::Subscribe(const std::string& tag, const IID& iid, DWORD* cookie)
{
    ComPtr<Recorder> recorder = Recorder::Make(tag, &journal_);
    DWORD ignored = 0;
    EXPECT_EQ(Point(iid)->Advise(recorder->Identity(), cookie ? cookie : &ignored), S_OK);
    return recorder;
}

std::vector<std::string> KernelTest::LoadedNames()
{
    std::vector<std::string> names;
    ComPtr<IEnumModules> modules;
    EXPECT_EQ(kernel_->EnumModules(modules.Put()), S_OK);
    ModuleRecord record{};
    ULONG fetched = 0;
    while (modules && modules->Next(1, &record, &fetched) == S_OK) {
        names.push_back(record.name);
        // Each record carries a module reference, and adopting it into a temporary releases it.
        ComPtr<IModule>::Adopt(record.module);
    }
    return names;
}

// The result is ignored, so a module that is not loaded comes back as an empty pointer.
ComPtr<IModule> KernelTest::Module(const CLSID& clsid)
{
    ComPtr<IModule> module;
    kernel_->GetModule(clsid, module.Put());
    return module;
}

}  // namespace kerneltest
