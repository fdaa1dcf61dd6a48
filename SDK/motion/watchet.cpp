// Watchet: the motion detection module's server, its class table and exports.
#include "SDK/motion/motion_module.h"
#include "SDK/motion/motion_pages.h"
#include "framework/class_table.h"
#include "interfaces/module_names.h"

namespace {

// Each entry pairs a class id with two names (the second without the trailing ".1"), a description
// and its factory: the module itself and its two property pages.
constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_MotionDetect, "Zoraz.MotionDetect.1", "Zoraz.MotionDetect", "QBX Zoraz Motion Detection",
     &zoraz::CreateInstance<zoraz::motion::MotionModule>},
    {&CLSID_MDPropPage1, "Zoraz.MDPropPage1.1", "Zoraz.MDPropPage1", "QBX Zoraz Motion Detection Property Page 1",
     &zoraz::CreateInstance<zoraz::motion::DetectionPage>},
    {&CLSID_MDPropPage2, "Zoraz.MDPropPage2.1", "Zoraz.MDPropPage2", "QBX Zoraz Motion Detection Property Page 2",
     &zoraz::CreateInstance<zoraz::motion::SavingPage>},
};
// The class table, the module's name and the server kind are combined into the description passed
// to ZORAZ_SERVER_EXPORTS.
constexpr zoraz::ServerInfo kServer{kClasses, kModuleNameMotionDetect, zoraz::ServerKind::Module};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
