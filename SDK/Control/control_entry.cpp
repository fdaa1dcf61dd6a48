// Linkwell's class table and server exports: one class, the robot link module.
#include "SDK/Control/control_module.h"
#include "framework/class_table.h"
#include "interfaces/module_names.h"

namespace {

constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_Control, "Zoraz.Control.1", "Zoraz.Control", "QBX Drivelink",
     &zoraz::CreateInstance<zoraz::control::ControlModule>},
};

// The robot link keeps its settings key when it is unregistered.
constexpr zoraz::ServerInfo kServer{kClasses, kModuleNameControl, zoraz::ServerKind::KeepSettings};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
