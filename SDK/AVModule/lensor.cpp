// Lensor: the audio/video module's server, its class table and exports.
#include "SDK/AVModule/av_pages.h"
#include "SDK/AVModule/video_module.h"
#include "framework/class_table.h"
#include "interfaces/module_names.h"

namespace {

constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_ZorazVideo, "Zoraz.ZorazVideo.1", "Zoraz.ZorazVideo", "QBX Zoraz Video/Audio Control",
     &zoraz::CreateInstance<zoraz::video::VideoModule>},
    {&CLSID_AVPropPage1, "Zoraz.AVPropPage1.1", "Zoraz.AVPropPage1", "QBX Zoraz AV Property Page 1",
     &zoraz::CreateInstance<zoraz::video::CapturePage>},
    {&CLSID_AVPropPage2, "Zoraz.AVPropPage2.1", "Zoraz.AVPropPage2", "QBX Zoraz AV Property Page 2",
     &zoraz::CreateInstance<zoraz::video::FilePage>},
};
// The module's settings live under a key of its own, which outlives unregistration.
constexpr zoraz::ServerInfo kServer{kClasses, kModuleNameVideo, zoraz::ServerKind::KeepSettings};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
