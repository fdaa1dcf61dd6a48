// Self-registration of a server's classes under HKEY_CLASSES_ROOT and of its module in the
// module list, and the reverse.
#include <string>

#include "framework/class_table.h"
#include "framework/registry_names.h"
#include "framework/server.h"
#include "platform/com/hresult.h"
#include "platform/registry/regkey.h"

namespace zoraz {
namespace {

// Writes the default value (and optionally a named value) of HKCR\path, creating the key.
bool WriteKey(const std::string& path, const char* defaultValue, const char* name = nullptr,
              const char* value = nullptr)
{
    // Create opens the key or makes it, and any failure to get the key makes the whole write
    // false.
    RegKey key = RegKey::Create(HKEY_CLASSES_ROOT, path);
    if (!key.IsOpen())
        return false;
    if (defaultValue != nullptr && !key.WriteString("", defaultValue))
        return false;
    // With no name, only the default value is written. With a null defaultValue as well, the key
    // is just created empty, which is how Programmable and Control are made.
    return name == nullptr || key.WriteString(name, value);
}

HRESULT RegisterClass(const ClassEntry& entry, const std::string& serverPath, bool isKernel)
{
    const std::string clsid = GuidToString(*entry.clsid);
    const std::string progId = entry.progId;
    const std::string independent = entry.independentProgId;
    const std::string clsidKey = "CLSID\\" + clsid;

    // The && chain stops at the first failed write and leaves earlier keys in place. It writes the
    // versioned ProgID, the independent ProgID whose CurVer points back to it, and the CLSID key
    // with the library path and apartment threading.
    const bool ok = WriteKey(progId, entry.description) &&
                    WriteKey(progId + "\\CLSID", clsid.c_str()) &&
                    WriteKey(independent, entry.description) &&
                    WriteKey(independent + "\\CLSID", clsid.c_str()) &&
                    WriteKey(independent + "\\CurVer", entry.progId) &&
                    WriteKey(clsidKey, entry.description) &&
                    WriteKey(clsidKey + "\\ProgID", entry.progId) &&
                    WriteKey(clsidKey + "\\InProcServer32", serverPath.c_str(), "ThreadingModel",
                             "Apartment") &&
                    WriteKey(clsidKey + "\\Programmable", nullptr) &&
                    WriteKey(clsidKey + "\\VersionIndependentProgID", entry.independentProgId) &&
                    (!isKernel || WriteKey(clsidKey + "\\Control", nullptr));
    // Every write failure maps to the same SELFREG_E_CLASS.
    return ok ? S_OK : SELFREG_E_CLASS;
}

// Opens HKCR\keyPath, deletes the named subkeys, then the key itself. A key that is not there
// is skipped; a subkey that exists but cannot be deleted fails.
HRESULT DeleteKeyWithSubkeys(const std::string& keyPath, std::initializer_list<const char*> subkeys)
{
    RegKey key = RegKey::Open(HKEY_CLASSES_ROOT, keyPath);
    if (!key.IsOpen())
        return S_OK;
    for (const char* sub : subkeys) {
        LONG rc = RegDeleteKey(key.Get(), sub);
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
            return SELFREG_E_CLASS;
    }
    // The open handle is released before the key itself is deleted by path from the root.
    key = RegKey();
    LONG rc = RegDeleteKey(HKEY_CLASSES_ROOT, keyPath.c_str());
    // A key already gone counts as success, so unregistering twice or after a partial registration
    // still succeeds.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterClass(const ClassEntry& entry, bool isKernel)
{
    // The independent ProgID goes first, then the versioned one, then the CLSID key, and the first
    // failure stops the rest. Each subkey list mirrors what RegisterClass wrote, with Control only
    // for the kernel.
    HRESULT hr = DeleteKeyWithSubkeys(entry.independentProgId, {"CLSID", "CurVer"});
    if (SUCCEEDED(hr))
        hr = DeleteKeyWithSubkeys(entry.progId, {"CLSID"});
    if (SUCCEEDED(hr)) {
        const std::string clsidKey = "CLSID\\" + GuidToString(*entry.clsid);
        hr = isKernel ? DeleteKeyWithSubkeys(clsidKey, {"InProcServer32", "ProgID", "Programmable",
                                                        "VersionIndependentProgID", "Control"})
                      : DeleteKeyWithSubkeys(clsidKey, {"InProcServer32", "ProgID", "Programmable",
                                                        "VersionIndependentProgID"});
    }
    return hr;
}

}  // namespace

HRESULT ServerRegister(const ServerInfo& info)
{
    // This library's own path is what every class's InProcServer32 will point at.
    const std::string path = server::ModulePath();
    const bool isKernel = info.kind == ServerKind::Kernel;
    // Classes are registered in table order, and the first failure returns without undoing the
    // classes already written.
    for (const ClassEntry& entry : info.classes) {
        HRESULT hr = RegisterClass(entry, path, isKernel);
        if (FAILED(hr))
            return hr;
    }
    if (isKernel)
        return S_OK;
    // The list key must exist already: installation creates it.
    RegKey list = RegKey::Open(HKEY_LOCAL_MACHINE, kModuleListKey);
    if (!list.IsOpen())
        return E_FAIL;
    // The module list value holds the class id of the first table entry, which is why the table
    // lists the module before its pages.
    return list.WriteString(info.moduleName, GuidToString(*info.classes.front().clsid)) ? S_OK
                                                                                        : E_FAIL;
}

HRESULT ServerUnregister(const ServerInfo& info)
{
    const bool isKernel = info.kind == ServerKind::Kernel;
    for (const ClassEntry& entry : info.classes) {
        HRESULT hr = UnregisterClass(entry, isKernel);
        if (FAILED(hr))
            return hr;
    }
    // For the kernel the whole "Zoraz Modules" key under the vendor key is removed, and the result
    // is S_OK whether or not that deletion works.
    if (isKernel) {
        RegKey vendor = RegKey::Open(HKEY_LOCAL_MACHINE, kVendorKey);
        if (vendor.IsOpen())
            RegDeleteTree(vendor.Get(), "Zoraz Modules");
        return S_OK;
    }
    RegKey list = RegKey::Open(HKEY_LOCAL_MACHINE, kModuleListKey);
    if (!list.IsOpen())
        return E_FAIL;
    const bool deleted = list.DeleteValue(info.moduleName);
    // For KeepSettings the result depends only on whether the list value could be deleted. For
    // Module, that outcome is ignored and the user's settings key named after the module is
    // deleted instead.
    if (info.kind == ServerKind::KeepSettings)
        return deleted ? S_OK : E_FAIL;
    RegKey users = RegKey::Open(HKEY_CURRENT_USER, kVendorKey);
    if (users.IsOpen())
        RegDeleteTree(users.Get(), info.moduleName);
    return S_OK;
}

}  // namespace zoraz
