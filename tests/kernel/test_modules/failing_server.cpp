// KernelTestFailing.so: a module that takes the kernel in Initialize and then fails it.
#include "tests/kernel/test_modules/test_module.h"

namespace {

using namespace kerneltest;

constexpr ModuleInfo kFailing{&CLSID_Failing, "Kernel Test Failing", "Failing", {}, 0, true, false,
                              kFailingInitializeResult};

constexpr zoraz::ClassEntry kClasses[] = {
    Entry<kFailing>("Zoraz.KernelTestFailing.1", "Zoraz.KernelTestFailing", "QBX Zoraz Kernel Test Failing"),
};

constexpr zoraz::ServerInfo kServer{kClasses, "Kernel Test Failing", zoraz::ServerKind::Module};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
KERNEL_TEST_SERVER_HOOKS()
