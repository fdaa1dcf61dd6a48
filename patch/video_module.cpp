// Finding the video module's registration and calling its unregistration export.
#include "patch/video_module.h"

#include "framework/registry_names.h"
#include "framework/ui/message_box.h"
#include "patch/installation.h"
#include "patch/texts.h"
#include "platform/com/classfactory.h"
#include "platform/com/hresult.h"
#include "platform/com/runtime.h"
#include "platform/registry/regkey.h"

namespace zoraz::patch {

std::string RecordedInstallFolder()
{
    RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kInstallKey);
    if (!key.IsOpen())
        return {};
    return key.ReadString(kInstallPathValue).value_or(std::string());
}

void DisableVideoModule(HWND owner)
{
    if (!RegKey::Open(HKEY_CLASSES_ROOT, kVideoClassKey).IsOpen()) {
        MessageBox(owner, kVideoNotInstalled, kProgramName, MB_OK);
        return;
    }
    // The registered installation's own copy of the module is the one whose registration
    // counts. Without a recorded folder there is nothing to call: a bare file name would be
    // looked for along the library search path, somewhere the system was never installed.
    std::string folder = RecordedInstallFolder();
    if (folder.empty())
        return;
    if (folder.back() != '/')
        folder += '/';
    const std::string path = folder + kVideoModuleFile;
    if (path.size() > kMaxPathBytes) {
        MessageBox(owner, kPathTooLong, kProgramName, MB_OK);
        return;
    }
    // The library stays loaded: the runtime keeps every server it loaded for the process.
    void* library = CoLoadServerLibrary(path.c_str(), nullptr);
    auto unregister = reinterpret_cast<DllUnregisterServerFn>(
        CoGetServerExport(library, "DllUnregisterServer"));
    if (unregister == nullptr)
        return;
    MessageBox(owner, FAILED(unregister()) ? kVideoNotDisabled : kVideoDisabled, kProgramName,
               MB_OK);
}

}  // namespace zoraz::patch
