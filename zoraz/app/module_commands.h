// The module menu's commands: each menu id from 5000 up names one verb of one module.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "interfaces/module.h"
#include "platform/com/comptr.h"

namespace zoraz::app {

struct ModuleCommandEntry {
    std::string name;
    ComPtr<IModuleCommands> commands;
};

// Menu command id to verb. Entries stay until the program ends, so an id handed out by an
// earlier menu build still reaches its module.
using ModuleCommandTable = std::map<uint16_t, ModuleCommandEntry>;

}  // namespace zoraz::app
