// The module selection across runs: the modules "Select Modules" left loaded are loaded again
// at start-up, after the video module, in the same order.
#include <algorithm>
#include <map>
#include <string>

#include "interfaces/ids.h"
#include "platform/com/comptr.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/module_memory.h"

namespace zoraz::app {
namespace {

// Class id to module name, from the kernel's list of installed modules.
std::map<std::string, std::string> InstalledNames(IZorazKernel* kernel)
{
    std::map<std::string, std::string> names;
    ComPtr<IEnumModules> list;
    if (FAILED(kernel->EnumInstalledModules(list.Put())) || !list)
        return names;
    ModuleRecord record{};
    ULONG fetched = 0;
    while (list->Next(1, &record, &fetched) == S_OK && fetched == 1) {
        record.name[sizeof(record.name) - 1] = '\0';
        names.emplace(GuidToString(record.clsid), record.name);
    }
    return names;
}

bool Loaded(IZorazKernel* kernel, REFCLSID clsid)
{
    ComPtr<IModule> module;
    return SUCCEEDED(kernel->GetModule(clsid, module.Put())) && module;
}

}  // namespace

bool ControlWindow::loadRememberedModules()
{
    const std::optional<std::vector<CLSID>> remembered = RememberedModules();
    if (!session_.kernel || !remembered || remembered->empty())
        return false;
    setSplashStatus("Loading Modules");
    IZorazKernel* kernel = session_.kernel.Get();
    const std::map<std::string, std::string> names = InstalledNames(kernel);

    std::vector<CLSID> kept;
    bool dropped = false;
    for (const CLSID& clsid : *remembered) {
        if (std::find(kept.begin(), kept.end(), clsid) != kept.end())
            continue;
        // The robot link and the video module are start-up's own: already loaded, or already
        // told about.
        if (clsid == CLSID_Control || clsid == CLSID_ZorazVideo || Loaded(kernel, clsid)) {
            kept.push_back(clsid);
            continue;
        }
        if (SUCCEEDED(kernel->AddModule(clsid))) {
            kept.push_back(clsid);
            continue;
        }
        const std::string id = GuidToString(clsid);
        const auto name = names.find(id);
        tell("Cannot load module " + (name != names.end() ? name->second : id));
        dropped = true;
    }
    // A module that is gone or broken is told about once, not at every start.
    if (dropped)
        RememberModules(kept);
    return true;
}

}  // namespace zoraz::app
