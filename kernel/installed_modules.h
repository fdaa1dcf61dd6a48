// Reading the installed-module list from the registry.
#pragma once

#include <vector>

#include "kernel/enumerators.h"

namespace zoraz::kernel {

// One record per value of the module list, in value order: the value name (cut to 255 bytes)
// and its data read as a class id string. A value whose data is not a class id string still
// gives a record, with the null class id, so the list shows every entry an installer wrote.
// E_FAIL when the list cannot be opened. Throws std::bad_alloc.
HRESULT ReadInstalledModules(std::vector<ModuleItem>* items);

}  // namespace zoraz::kernel
