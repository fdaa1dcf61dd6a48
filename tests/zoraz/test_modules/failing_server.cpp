// ZorazTestFailing.so: an installed module whose Initialize always fails.
#include "tests/zoraz/test_modules/test_modules.h"

namespace programtest {
namespace {

// Besides the failing Initialize, it answers GetClassID, GetName and GetPages, and offers no probe
// log.
class FailingModule final : public zoraz::ComObject<FailingModule, IModule, ISpecifyPropertyPages> {
public:
    // Every load attempt fails, whatever kernel is passed.
    HRESULT Initialize(IZorazKernel*) override { return E_FAIL; }
    HRESULT Terminate() override { return S_OK; }
    HRESULT GetClassID(CLSID* clsid) override { return zoraz::CopyClassId(CLSID_TestFailing, clsid); }
    HRESULT GetName(char* buffer, int size) override { return zoraz::CopyModuleName(kFailingModuleName, buffer, size); }
    HRESULT GetPages(CAUUID* pages) override { return zoraz::ReturnPages(pages, {}); }

private:
    ~FailingModule() override = default;
};

constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_TestFailing, "Zoraz.TestFailing.1", "Zoraz.TestFailing", "QBX Zoraz Test Failing",
     &zoraz::CreateInstance<FailingModule>},
};
// Registers it as an ordinary module, under its own class id and name.
constexpr zoraz::ServerInfo kServer{kClasses, kFailingModuleName, zoraz::ServerKind::Module};

}  // namespace
}  // namespace programtest

ZORAZ_SERVER_EXPORTS(programtest::kServer)
