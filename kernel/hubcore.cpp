// Hubcore: the kernel's server entry: its class table and the four server exports.
#include "framework/class_table.h"
#include "interfaces/ids.h"
#include "kernel/kernel.h"

namespace {

constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_ZorazKernel, "Zoraz.Zoraz.1", "Zoraz.Zoraz", "QBX Zoraz Kernel", &zoraz::kernel::Kernel::Create},
};

// The kernel is not a module: it is not listed in the module list, and unregistering it drops
// the whole list.
constexpr zoraz::ServerInfo kServer{kClasses, nullptr, zoraz::ServerKind::Kernel};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
