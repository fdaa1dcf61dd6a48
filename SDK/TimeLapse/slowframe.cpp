// Slowframe: the time-lapse module's server, its class table and exports.
#include "SDK/TimeLapse/timelapse_module.h"
#include "SDK/TimeLapse/timelapse_pages.h"
#include "framework/class_table.h"
#include "interfaces/module_names.h"

namespace {

// Class table of the time-lapse server: the module and its two settings pages, each with its class
// id, versioned and plain ProgIDs, description and factory. kServer pairs the table with the
// module name as a module-kind server, and the export macro exposes it.
constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_TimeLapse, "Zoraz.TimeLapse.1", "Zoraz.TimeLapse", "QBX Zoraz Time Lapse Capture",
     &zoraz::CreateInstance<zoraz::timelapse::TimeLapseModule>},
    {&CLSID_TLPropPage1, "Zoraz.TLPropPage1.1", "Zoraz.TLPropPage1", "QBX Zoraz Time Lapse Property Page 1",
     &zoraz::CreateInstance<zoraz::timelapse::IntervalPage>},
    {&CLSID_TLPropPage2, "Zoraz.TLPropPage2.1", "Zoraz.TLPropPage2", "QBX Zoraz Time Lapse Property Page 2",
     &zoraz::CreateInstance<zoraz::timelapse::OutputPage>},
};
constexpr zoraz::ServerInfo kServer{kClasses, kModuleNameTimeLapse, zoraz::ServerKind::Module};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
