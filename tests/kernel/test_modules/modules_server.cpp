// KernelTestModules.so: ten plain modules (Alpha to Kappa) that differ in pages and markers.
#include "tests/kernel/test_modules/test_module.h"

namespace {

using kerneltest::ModuleInfo;
using namespace kerneltest;

// Alpha names two page ids, so GetPages allocates two GUIDs. pageCount may not exceed the two
// slots of pages, and each of the first pageCount slots must be non-null because GetPages
// dereferences them.
constexpr ModuleInfo kAlpha{&CLSID_Alpha, "Kernel Test Alpha", "Alpha", {&CLSID_AlphaPage1, &CLSID_AlphaPage2}, 2, true, false, S_OK};
constexpr ModuleInfo kBeta{&CLSID_Beta, "Kernel Test Beta", "Beta", {&CLSID_BetaPage, nullptr}, 1, true, false, S_OK};
// Gamma refuses ISpecifyPropertyPages, since QueryInterface returns E_NOINTERFACE when
// specifiesPages is false, but it answers IKernelTestMarker. Delta answers both.
constexpr ModuleInfo kGamma{&CLSID_Gamma, "Kernel Test Gamma", "Gamma", {nullptr, nullptr}, 0, false, true, S_OK};
constexpr ModuleInfo kDelta{&CLSID_Delta, "Kernel Test Delta", "Delta", {&CLSID_DeltaPage, nullptr}, 1, true, true, S_OK};
// Epsilon to Kappa answer ISpecifyPropertyPages, but GetPages returns S_OK with cElems 0 and
// pElems null. They differ only in class id and names.
constexpr ModuleInfo kEpsilon{&CLSID_Epsilon, "Kernel Test Epsilon", "Epsilon", {}, 0, true, false, S_OK};
constexpr ModuleInfo kZeta{&CLSID_Zeta, "Kernel Test Zeta", "Zeta", {}, 0, true, false, S_OK};
constexpr ModuleInfo kEta{&CLSID_Eta, "Kernel Test Eta", "Eta", {}, 0, true, false, S_OK};
constexpr ModuleInfo kTheta{&CLSID_Theta, "Kernel Test Theta", "Theta", {}, 0, true, false, S_OK};
constexpr ModuleInfo kIota{&CLSID_Iota, "Kernel Test Iota", "Iota", {}, 0, true, false, S_OK};
constexpr ModuleInfo kKappa{&CLSID_Kappa, "Kernel Test Kappa", "Kappa", {}, 0, true, false, S_OK};

// Each Entry ties one ModuleInfo's class id to CreateInstance of TestModule for that same info, so
// every module here is its own template instantiation.
constexpr zoraz::ClassEntry kClasses[] = {
    Entry<kAlpha>("Zoraz.KernelTestAlpha.1", "Zoraz.KernelTestAlpha", "QBX Zoraz Kernel Test Alpha"),
    Entry<kBeta>("Zoraz.KernelTestBeta.1", "Zoraz.KernelTestBeta", "QBX Zoraz Kernel Test Beta"),
    Entry<kGamma>("Zoraz.KernelTestGamma.1", "Zoraz.KernelTestGamma", "QBX Zoraz Kernel Test Gamma"),
    Entry<kDelta>("Zoraz.KernelTestDelta.1", "Zoraz.KernelTestDelta", "QBX Zoraz Kernel Test Delta"),
    Entry<kEpsilon>("Zoraz.KernelTestEpsilon.1", "Zoraz.KernelTestEpsilon", "QBX Zoraz Kernel Test Epsilon"),
    Entry<kZeta>("Zoraz.KernelTestZeta.1", "Zoraz.KernelTestZeta", "QBX Zoraz Kernel Test Zeta"),
    Entry<kEta>("Zoraz.KernelTestEta.1", "Zoraz.KernelTestEta", "QBX Zoraz Kernel Test Eta"),
    Entry<kTheta>("Zoraz.KernelTestTheta.1", "Zoraz.KernelTestTheta", "QBX Zoraz Kernel Test Theta"),
    Entry<kIota>("Zoraz.KernelTestIota.1", "Zoraz.KernelTestIota", "QBX Zoraz Kernel Test Iota"),
    Entry<kKappa>("Zoraz.KernelTestKappa.1", "Zoraz.KernelTestKappa", "QBX Zoraz Kernel Test Kappa"),
};

constexpr zoraz::ServerInfo kServer{kClasses, "Kernel Test Alpha", zoraz::ServerKind::Module};

}  // namespace

// The hook on the next line sets this library's own CurrentObserver, so a test has to call this
// library's KernelTestSetObserver to see steps from these ten modules.
ZORAZ_SERVER_EXPORTS(kServer)
KERNEL_TEST_SERVER_HOOKS()
