// Ticklet: the timer module's server, its class table and exports.
#include "SDK/timer/timer_module.h"
#include "SDK/timer/timer_page.h"
#include "framework/class_table.h"
#include "interfaces/module_names.h"

namespace {

// Each entry ties a class id and its names to the factory that creates it: the timer module and
// its property page.
constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_Timer, "Zoraz.Timer.1", "Zoraz.Timer", "QBX Zoraz Timer", &zoraz::CreateInstance<zoraz::timer::TimerModule>},
    {&CLSID_TmrPropPage1, "Zoraz.TmrPropPage1.1", "Zoraz.TmrPropPage1", "QBX Zoraz Timer Property Page",
     &zoraz::CreateInstance<zoraz::timer::TimerPage>},
};
// The server is registered under the timer module's name, as a module.
constexpr zoraz::ServerInfo kServer{kClasses, kModuleNameTimer, zoraz::ServerKind::Module};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
