// KernelTestPageless.so: a module that answers ISpecifyPropertyPages with no pages, as the
// robot link module does.
#include "tests/kernel/test_modules/test_module.h"

namespace {

using namespace kerneltest;

constexpr ModuleInfo kPageless{&CLSID_Pageless, "Kernel Test Pageless", "Pageless", {}, 0, true, false, S_OK};

constexpr zoraz::ClassEntry kClasses[] = {
    Entry<kPageless>("Zoraz.KernelTestPageless.1", "Zoraz.KernelTestPageless", "QBX Zoraz Kernel Test Pageless"),
};

constexpr zoraz::ServerInfo kServer{kClasses, "Kernel Test Pageless", zoraz::ServerKind::Module};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
KERNEL_TEST_SERVER_HOOKS()
