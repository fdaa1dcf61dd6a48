// The kernel tests' modules: identifiers, a probe interface, and the observer through which a
// test watches and steers each module's Initialize, Terminate and destruction.
#pragma once

#include "framework/class_table.h"
#include "framework/com_object.h"
#include "framework/module_helpers.h"
#include "interfaces/kernel.h"
#include "platform/com/taskmem.h"

namespace kerneltest {

#define KERNEL_TEST_GUID(n) {0x4B3E0000 + (n), 0x7A11, 0x4C0D, {0x9E, 0x10, 0, 0, 0, 0, 0, (n)}}

// Module classes of KernelTestModules.so, of KernelTestFailing.so and of KernelTestPageless.so.
inline constexpr CLSID CLSID_Alpha = KERNEL_TEST_GUID(0x01);
inline constexpr CLSID CLSID_Beta = KERNEL_TEST_GUID(0x02);
inline constexpr CLSID CLSID_Gamma = KERNEL_TEST_GUID(0x03);
inline constexpr CLSID CLSID_Delta = KERNEL_TEST_GUID(0x04);
inline constexpr CLSID CLSID_Epsilon = KERNEL_TEST_GUID(0x05);
inline constexpr CLSID CLSID_Zeta = KERNEL_TEST_GUID(0x06);
inline constexpr CLSID CLSID_Eta = KERNEL_TEST_GUID(0x07);
inline constexpr CLSID CLSID_Theta = KERNEL_TEST_GUID(0x08);
inline constexpr CLSID CLSID_Iota = KERNEL_TEST_GUID(0x09);
inline constexpr CLSID CLSID_Kappa = KERNEL_TEST_GUID(0x0A);
inline constexpr CLSID CLSID_Failing = KERNEL_TEST_GUID(0x20);
inline constexpr CLSID CLSID_Pageless = KERNEL_TEST_GUID(0x30);

// Page class ids the modules name; no page class behind them is needed to collect them.
inline constexpr CLSID CLSID_AlphaPage1 = KERNEL_TEST_GUID(0x41);
inline constexpr CLSID CLSID_AlphaPage2 = KERNEL_TEST_GUID(0x42);
inline constexpr CLSID CLSID_BetaPage = KERNEL_TEST_GUID(0x43);
inline constexpr CLSID CLSID_DeltaPage = KERNEL_TEST_GUID(0x44);

inline constexpr IID IID_IKernelTestModule = KERNEL_TEST_GUID(0x60);
inline constexpr IID IID_IKernelTestMarker = KERNEL_TEST_GUID(0x61);

// What the failing module's Initialize returns: the kernel must hand it back unchanged.
inline constexpr HRESULT kFailingInitializeResult = static_cast<HRESULT>(0x80041234);

// Answered by every test module.
struct IKernelTestModule : IModule {
    ZORAZ_INTERFACE_IID(IID_IKernelTestModule);
    // Slot 7: drops the kernel reference taken in Initialize without being terminated, as a
    // module that has finished with the kernel would.
    virtual HRESULT ReleaseKernel() = 0;

protected:
    ~IKernelTestModule() = default;
};

// Answered by some modules only (Gamma, Delta), so a test can see which slot comes first.
struct IKernelTestMarker : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IKernelTestMarker);

protected:
    ~IKernelTestMarker() = default;
};

enum class Step { Initialize, Terminate, Destroy };

// Implemented by the test; told of every step of every test module. `self` is null at Destroy.
struct Observer {
    virtual void OnStep(const char* module, Step step, IModule* self, IZorazKernel* kernel) = 0;

protected:
    ~Observer() = default;
};

// Each server library has its own copy (hidden visibility), set through its exported hook.
inline Observer*& CurrentObserver()
{
    static Observer* observer = nullptr;
    return observer;
}

using SetObserverFn = void (*)(Observer*);

struct ModuleInfo {
    const CLSID* clsid;
    const char* name;            // the module name GetName reports
    const char* shortName;       // how the observer names it
    const CLSID* pages[2];       // page class ids, pageCount of them
    ULONG pageCount;
    bool specifiesPages;         // answers ISpecifyPropertyPages
    bool marker;                 // answers IKernelTestMarker
    HRESULT initializeResult;
};

// A module that keeps the kernel from Initialize to Terminate, as every real module does.
template <const ModuleInfo& Info>
class TestModule final
    : public zoraz::ComObject<TestModule<Info>, IKernelTestModule, zoraz::Alias<IModule, IKernelTestModule>,
                              ISpecifyPropertyPages, IKernelTestMarker> {
    using Base = zoraz::ComObject<TestModule<Info>, IKernelTestModule, zoraz::Alias<IModule, IKernelTestModule>,
                                  ISpecifyPropertyPages, IKernelTestMarker>;

public:

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        const bool refused = (iid == IID_ISpecifyPropertyPages && !Info.specifiesPages) ||
                             (iid == IID_IKernelTestMarker && !Info.marker);
        if (out != nullptr && refused) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return Base::QueryInterface(iid, out);
    }

    HRESULT Initialize(IZorazKernel* kernel) override
    {
        kernel_ = ComPtr<IZorazKernel>::Share(kernel);
        Notify(Step::Initialize, kernel);
        return Info.initializeResult;
    }

    HRESULT Terminate() override
    {
        Notify(Step::Terminate, kernel_.Get());
        kernel_ = nullptr;
        return S_OK;
    }

    HRESULT GetClassID(CLSID* clsid) override { return zoraz::CopyClassId(*Info.clsid, clsid); }
    HRESULT GetName(char* buffer, int size) override { return zoraz::CopyModuleName(Info.name, buffer, size); }

    HRESULT GetPages(CAUUID* pages) override
    {
        if (pages == nullptr)
            return E_POINTER;
        pages->cElems = 0;
        pages->pElems = nullptr;
        if (Info.pageCount == 0)
            return S_OK;
        auto* ids = static_cast<GUID*>(CoTaskMemAlloc(Info.pageCount * sizeof(GUID)));
        if (ids == nullptr)
            return E_OUTOFMEMORY;
        for (ULONG i = 0; i < Info.pageCount; ++i)
            ids[i] = *Info.pages[i];
        pages->cElems = Info.pageCount;
        pages->pElems = ids;
        return S_OK;
    }

    HRESULT ReleaseKernel() override
    {
        kernel_ = nullptr;
        return S_OK;
    }

private:
    ~TestModule() override { Notify(Step::Destroy, nullptr); }
    void Notify(Step step, IZorazKernel* kernel)
    {
        if (Observer* observer = CurrentObserver())
            observer->OnStep(Info.shortName, step, step == Step::Destroy ? nullptr : static_cast<IKernelTestModule*>(this),
                             kernel);
    }

    ComPtr<IZorazKernel> kernel_;
};

template <const ModuleInfo& Info>
constexpr zoraz::ClassEntry Entry(const char* progId, const char* independentProgId, const char* description)
{
    return {Info.clsid, progId, independentProgId, description, &zoraz::CreateInstance<TestModule<Info>>};
}

}  // namespace kerneltest

// The test hook every test server exports next to the four server exports.
#define KERNEL_TEST_SERVER_HOOKS()                                                    \
    ZORAZ_EXPORT void KernelTestSetObserver(kerneltest::Observer* observer)           \
    {                                                                                 \
        kerneltest::CurrentObserver() = observer;                                     \
    }
