// KernelSession: creating the kernel and the robot link, and saying plainly why that failed.
#include "tools/zorazctl/session.h"

#include <cstdio>
#include <cstdlib>

#include "platform/com/runtime.h"
#include "platform/device/device_root.h"
#include "platform/registry/hive_store.h"
#include "platform/registry/regkey.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"

namespace zorazctl {
namespace {

// Always includes the code as eight hex digits, with HResultName's name in front when it knows
// one: "NAME (0x…)" or just "0x…".
std::string CodeText(HRESULT hr)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hr));
    const char* name = HResultName(hr);
    return name ? std::string(name) + " (" + hex + ")" : std::string(hex);
}

// Where the class's server is registered, or empty.
std::string ServerPath(REFCLSID clsid)
{
    // The default value of the class's InProcServer32 key; empty when the key cannot be opened or
    // its value cannot be read.
    RegKey key = RegKey::Open(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(clsid) + "\\InProcServer32");
    return key.IsOpen() ? key.ReadString("").value_or("") : std::string();
}

// A failure to create a class: not registered, or its library cannot be loaded.
bool IsRegistrationProblem(HRESULT hr)
{
    // Callers send only these four codes to RegistrationFailure; any other creation failure gets
    // their own message.
    return hr == REGDB_E_CLASSNOTREG || hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL ||
           hr == CLASS_E_CLASSNOTAVAILABLE;
}

int RegistrationFailure(const char* title, const char* library, REFCLSID clsid, HRESULT hr)
{
    const std::string where = zoraz::registry::RegistryFolder();
    // With no class registered there is no server path to show, so the message names the registry
    // folder instead; for the other codes the registered path is looked up, and it can be empty.
    if (hr == REGDB_E_CLASSNOTREG) {
        return Fail(kExitNotRegistered,
                    std::string(title) + " is not registered: class " + GuidToString(clsid) +
                        " has no in-process server in the registry at " + where +
                        ". Register " + library + " with zoraz-register.");
    }
    const std::string path = ServerPath(clsid);
    return Fail(kExitNotRegistered, std::string(title) + " cannot be loaded from '" + path +
                                        "': " + CodeText(hr) + ". Register " + library +
                                        " again with zoraz-register.");
}

}  // namespace

// The order matters: the device interface goes first, then the modules this session added in
// reverse of the order they were added, then any module still listed, then the kernel, and
// CoUninitialize comes last.
KernelSession::~KernelSession()
{
    device_.Reset();
    if (kernel_) {
        for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it)
            kernel_->RemoveModule(*it);
        // Modules may have loaded others through the kernel: every one still loaded gets its
        // Terminate too, so their settings are written.
        ComPtr<IEnumModules> modules;
        if (SUCCEEDED(kernel_->EnumModules(modules.Put()))) {
            ModuleRecord record{};
            ULONG fetched = 0;
            std::vector<CLSID> rest;
            // Records are fetched one at a time; Adopt takes the record's module reference, so it
            // is released at the end of each pass.
            while (modules->Next(1, &record, &fetched) == S_OK && fetched == 1) {
                ComPtr<IModule> module = ComPtr<IModule>::Adopt(record.module);
                CLSID clsid{};
                if (module && SUCCEEDED(module->GetClassID(&clsid)))
                    rest.push_back(clsid);
            }
            // The enumerator is released before any removal, so no module is removed while it is
            // still held.
            modules.Reset();
            for (const CLSID& clsid : rest)
                kernel_->RemoveModule(clsid);
        }
        kernel_.Reset();
    }
    if (initialized_)
        CoUninitialize();
}

int KernelSession::OpenKernel()
{
    if (kernel_)
        return kExitOk;
    // initialized_ is set as soon as CoInitialize has been called, whatever it returned, so the
    // destructor always pairs it with CoUninitialize.
    CoInitialize(nullptr);
    initialized_ = true;
    const HRESULT hr = CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IZorazKernel, kernel_.PutVoid());
    // A success code with a null pointer counts as a failure too; the message then shows that
    // success code.
    if (FAILED(hr) || !kernel_) {
        if (IsRegistrationProblem(hr))
            return RegistrationFailure("The kernel", "Hubcore.so", CLSID_ZorazKernel, hr);
        return Fail(kExitNotRegistered, "Cannot initialize robot: creating the kernel failed with " +
                                            CodeText(hr) + ".");
    }
    return kExitOk;
}

int KernelSession::OpenRobot()
{
    if (device_)
        return kExitOk;
    if (int code = OpenKernel(); code != kExitOk)
        return code;
    const HRESULT added = kernel_->AddModule(CLSID_Control);
    if (FAILED(added)) {
        if (IsRegistrationProblem(added))
            return RegistrationFailure("The control module", "Linkwell.so", CLSID_Control, added);
        // Any AddModule failure that is not a registration problem is reported as a missing robot.
        return RobotNotFound(added);
    }
    // A class is recorded only after AddModule succeeds, so the destructor removes only modules
    // that were added. If the interface lookup below fails, the control module stays recorded and
    // is still removed.
    loaded_.push_back(CLSID_Control);
    const HRESULT found = kernel_->FindModuleInterface(IID_IZorazDevice, device_.PutVoid());
    if (FAILED(found) || !device_) {
        return Fail(kExitNotRegistered, "Cannot initialize control module: it offers no robot "
                                        "interface (" + CodeText(found) + ").");
    }
    return kExitOk;
}

int KernelSession::LoadModule(REFCLSID clsid, const char* title)
{
    if (int code = OpenKernel(); code != kExitOk)
        return code;
    // Each successful call appends the class, so loading the same class twice records it twice and
    // the destructor removes it twice.
    const HRESULT hr = kernel_->AddModule(clsid);
    if (FAILED(hr)) {
        if (IsRegistrationProblem(hr))
            return RegistrationFailure(title, "its server", clsid, hr);
        // A load failure here ends with kExitFailed, not kExitNoRobot as in OpenRobot.
        return Fail(kExitFailed, std::string(title) + " failed to load: " + CodeText(hr) + ".");
    }
    loaded_.push_back(clsid);
    return kExitOk;
}

bool KernelSession::ReadStatus()
{
    // False until OpenRobot has succeeded. A read that succeeds but sets readFailed still
    // overwrites status_.
    return device_ && SUCCEEDED(device_->ReadStatus(&status_)) && !status_.readFailed;
}

// The control module refuses to load only when it cannot open a robot: find out what it saw.
int KernelSession::RobotNotFound(HRESULT hr)
{
    namespace device = zoraz::device;
    const std::string root = device::DeviceRoot();
    // The variable counts as set only when it is non-empty.
    const char* rootFrom = std::getenv("ZORAZ_DEVICE_ROOT") && *std::getenv("ZORAZ_DEVICE_ROOT")
                               ? "set by ZORAZ_DEVICE_ROOT"
                               : "the default; set ZORAZ_DEVICE_ROOT to look elsewhere";
    const std::string folder = device::ClassFolder(GUID_DEVINTERFACE_ZORAZ);
    std::string error;
    const auto interfaces = device::ListInterfaces(GUID_DEVINTERFACE_ZORAZ, &error);
    // There are three outcomes: the folder cannot be read, it holds no interface, or an interface
    // exists but the control module could not open it. Only the first interface's node is named.
    if (!interfaces) {
        return Fail(kExitNoRobot, "No robot found: the robot's device folder cannot be read: " +
                                      error + " (device root " + root + ", " + rootFrom + ").");
    }
    if (interfaces->empty()) {
        return Fail(kExitNoRobot, "No robot found: no device interface in " + folder +
                                      " (device root " + root + ", " + rootFrom +
                                      "). Connect the robot or start zoraz-sim.");
    }
    return Fail(kExitNoRobot, "The robot's device node " + device::NodePath(interfaces->front()) +
                                  " could not be opened (the control module answered " +
                                  CodeText(hr) + "). Is its simulator or driver still running?");
}

}  // namespace zorazctl
