// The predefined root keys and the table of open key handles.
#include "platform/registry/key_handles.h"

namespace {

// The predefined handles have an empty folder and path. Resolve knows them by their address and
// fills in the folder from RegistryFolder at each call.
RegKeyHandle g_roots[] = {
    {zoraz::registry::HiveId::ClassesRoot, true, {}, {}, false},
    {zoraz::registry::HiveId::LocalMachine, true, {}, {}, false},
    {zoraz::registry::HiveId::CurrentUser, true, {}, {}, false},
};

}  // namespace

HKEY const HKEY_CLASSES_ROOT = &g_roots[0];
HKEY const HKEY_LOCAL_MACHINE = &g_roots[1];
HKEY const HKEY_CURRENT_USER = &g_roots[2];

namespace zoraz::registry {

KeyHandles& KeyHandles::Instance()
{
    static KeyHandles handles;
    return handles;
}

LONG KeyHandles::Resolve(HKEY key, KeyTarget* target) const
{
    for (RegKeyHandle& root : g_roots) {
        if (key == &root) {
            *target = KeyTarget{root.hive, RegistryFolder(), {}};
            return ERROR_SUCCESS;
        }
    }
    // The handle is looked up by its pointer value, so an unknown HKEY is never dereferenced. Only
    // a handle that is found has its deleted flag read.
    auto it = open_.find(key);
    if (it == open_.end())
        return ERROR_INVALID_HANDLE;
    if (key->deleted)
        return ERROR_KEY_DELETED;
    *target = KeyTarget{key->hive, key->folder, key->path};
    return ERROR_SUCCESS;
}

HKEY KeyHandles::Open(const KeyTarget& target)
{
    // The map owns each handle, and its raw address serves both as the HKEY and as the map key.
    auto handle = std::make_unique<RegKeyHandle>(
        RegKeyHandle{target.hive, false, target.folder, target.path, false});
    HKEY raw = handle.get();
    open_.emplace(raw, std::move(handle));
    return raw;
}

LONG KeyHandles::Close(HKEY key)
{
    // Closing a root succeeds and changes nothing.
    for (RegKeyHandle& root : g_roots)
        if (key == &root)
            return ERROR_SUCCESS;
    return open_.erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

void KeyHandles::MarkDeleted(const KeyTarget& target, bool includeSelf)
{
    for (auto& [raw, handle] : open_) {
        // The hive and folder must match too, since the same path in another hive or folder is a
        // different key. Roots are never marked because they are not in `open_`.
        if (handle->hive == target.hive && handle->folder == target.folder &&
            PathWithin(handle->path, target.path) &&
            (includeSelf || handle->path.size() > target.path.size()))
            handle->deleted = true;
    }
}

}  // namespace zoraz::registry
