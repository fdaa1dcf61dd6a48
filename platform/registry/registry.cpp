// The Win32-shaped registry calls over the hive store: argument checks, handle resolution,
// and each call's read or change of the hive tree.
#include "platform/registry/registry.h"

#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/hive.h"
#include "platform/registry/hive_store.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/key_handles.h"

using zoraz::registry::FindKey;
using zoraz::registry::HiveKey;
using zoraz::registry::HiveStore;
using zoraz::registry::HiveValue;
using zoraz::registry::KeyHandles;
using zoraz::registry::KeyPath;
using zoraz::registry::KeyTarget;

namespace {

constexpr size_t kMaxKeyNameLength = 255;

// Splits a backslash-separated subkey path. A trailing backslash is allowed; a leading one,
// an empty name in the middle, a name longer than 255 characters or one with control
// characters is refused.
LONG SplitSubKey(const char* subKey, KeyPath* out)
{
    out->clear();
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    std::string_view s = subKey;
    if (s.front() == '\\')
        return ERROR_INVALID_PARAMETER;
    if (s.back() == '\\')
        s.remove_suffix(1);
    size_t start = 0;
    for (;;) {
        size_t slash = s.find('\\', start);
        std::string_view part =
            s.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part.size() > kMaxKeyNameLength || !zoraz::registry::NameStorable(part))
            return ERROR_INVALID_PARAMETER;
        out->emplace_back(part);
        if (slash == std::string_view::npos)
            return ERROR_SUCCESS;
        start = slash + 1;
    }
}

KeyPath Join(const KeyPath& a, const KeyPath& b)
{
    KeyPath joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

std::string_view ValueName(const char* name)
{
    return name ? std::string_view(name) : std::string_view();
}

// The key a handle names, or ERROR_KEY_DELETED when another process deleted it.
LONG KeyOf(const HiveKey& root, const KeyTarget& target, const HiveKey** key)
{
    *key = FindKey(root, target.path);
    return *key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG KeyOf(HiveKey& root, const KeyTarget& target, HiveKey** key)
{
    *key = FindKey(root, target.path);
    return *key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Copies a value out the way RegQueryValueEx and RegEnumValue hand data over.
LONG CopyValueOut(const HiveValue& v, DWORD* type, BYTE* data, DWORD* size)
{
    size_t needed = v.data.size() + (v.type == REG_SZ ? 1 : 0);
    if (type)
        *type = v.type;
    if (!data) {
        if (size)
            *size = static_cast<DWORD>(needed);
        return ERROR_SUCCESS;
    }
    if (!size)
        return ERROR_INVALID_PARAMETER;
    if (*size < needed) {
        *size = static_cast<DWORD>(needed);
        return ERROR_MORE_DATA;
    }
    if (!v.data.empty())
        std::memcpy(data, v.data.data(), v.data.size());
    if (v.type == REG_SZ)
        data[v.data.size()] = 0;
    *size = static_cast<DWORD>(needed);
    return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *size characters (terminator included); on success
// *size is the length without the terminator, on ERROR_MORE_DATA the size needed with it.
LONG CopyNameOut(const std::string& name, char* buffer, DWORD* size)
{
    if (name.size() + 1 > *size) {
        *size = static_cast<DWORD>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// No exception leaves a registry call: callers are other components.
template <class Body>
LONG Guarded(Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return ERROR_OUTOFMEMORY;
    } catch (...) {
        return ERROR_GEN_FAILURE;
    }
}

std::unique_lock<std::mutex> LockRegistry()
{
    return std::unique_lock<std::mutex>(KeyHandles::Instance().Mutex());
}

LONG Resolve(HKEY key, KeyTarget* target)
{
    return KeyHandles::Instance().Resolve(key, target);
}

// The key a handle names and the subkey path given below it; `*full` is the subkey's target.
// The caller holds the registry lock.
LONG ResolveSubKey(HKEY parent, const char* subKey, KeyTarget* target, KeyPath* sub,
                   KeyTarget* full)
{
    if (LONG r = Resolve(parent, target))
        return r;
    if (LONG r = SplitSubKey(subKey, sub))
        return r;
    *full = KeyTarget{target->hive, target->folder, Join(target->path, *sub)};
    return ERROR_SUCCESS;
}

// Runs `body(key)` on the key `target` names, under the store's shared lock.
template <class Body>
LONG ReadKey(const KeyTarget& target, Body body)
{
    return HiveStore::Instance().Read(target.folder, target.hive,
                                      [&](const HiveKey& root) -> LONG {
                                          const HiveKey* k = nullptr;
                                          if (LONG e = KeyOf(root, target, &k))
                                              return e;
                                          return body(*k);
                                      });
}

// Runs `body(root, key, changed)` on the key `target` names, under the store's exclusive lock.
template <class Body>
LONG ModifyKey(const KeyTarget& target, Body body)
{
    return HiveStore::Instance().Modify(target.folder, target.hive,
                                        [&](HiveKey& root, bool* changed) -> LONG {
                                            HiveKey* k = nullptr;
                                            if (LONG e = KeyOf(root, target, &k))
                                                return e;
                                            return body(root, *k, changed);
                                        });
}

// Whether the key `full` exists; ERROR_KEY_DELETED when the key of `target` above it is gone.
LONG FindSubKey(const KeyTarget& target, const KeyTarget& full)
{
    return HiveStore::Instance().Read(target.folder, target.hive, [&](const HiveKey& root) -> LONG {
        const HiveKey* parentKey = nullptr;
        if (LONG e = KeyOf(root, target, &parentKey))
            return e;
        return FindKey(root, full.path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

// The calls that work on the key a handle names: lock, resolve, then read or change it.
template <class Body>
LONG ReadHandleKey(HKEY key, Body body)
{
    auto lock = LockRegistry();
    KeyTarget target;
    if (LONG r = Resolve(key, &target))
        return r;
    return ReadKey(target, body);
}

template <class Body>
LONG ModifyHandleKey(HKEY key, Body body)
{
    auto lock = LockRegistry();
    KeyTarget target;
    if (LONG r = Resolve(key, &target))
        return r;
    return ModifyKey(target, body);
}

// RegCreateKeyEx and RegOpenKeyEx: a handle to the key `subKey` names below `parent`, made first
// when `create` is set and it is missing.
LONG OpenKey(HKEY parent, const char* subKey, bool create, HKEY* result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto lock = LockRegistry();
    KeyTarget target, full;
    KeyPath sub;
    if (LONG r = ResolveSubKey(parent, subKey, &target, &sub, &full))
        return r;

    // Most calls find the key there already: look under the shared lock first.
    LONG r = FindSubKey(target, full);
    bool created = false;
    if (create && r == ERROR_FILE_NOT_FOUND) {
        r = ModifyKey(target, [&](HiveKey&, HiveKey& parentKey, bool* changed) -> LONG {
            HiveKey* key = &parentKey;
            for (const std::string& part : sub)
                key = &key->AddSubkey(part, &created);
            *changed = created;
            return ERROR_SUCCESS;
        });
    }
    if (r != ERROR_SUCCESS)
        return r;
    *result = KeyHandles::Instance().Open(full);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyEx(HKEY parent, const char* subKey, REGSAM, HKEY* result, DWORD* disposition)
{
    return Guarded([&]() -> LONG { return OpenKey(parent, subKey, true, result, disposition); });
}

LONG RegOpenKeyEx(HKEY parent, const char* subKey, REGSAM, HKEY* result)
{
    return Guarded([&]() -> LONG { return OpenKey(parent, subKey, false, result, nullptr); });
}

LONG RegCloseKey(HKEY key)
{
    return Guarded([&]() -> LONG {
        auto lock = LockRegistry();
        return KeyHandles::Instance().Close(key);
    });
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size)
{
    return Guarded([&]() -> LONG {
        if (data && !size)
            return ERROR_INVALID_PARAMETER;
        return ReadHandleKey(key, [&](const HiveKey& k) -> LONG {
            const HiveValue* v = k.FindValue(ValueName(name));
            return v ? CopyValueOut(*v, type, data, size) : ERROR_FILE_NOT_FOUND;
        });
    });
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size)
{
    return Guarded([&]() -> LONG {
        if (!data && size > 0)
            return ERROR_INVALID_PARAMETER;
        if (name && !zoraz::registry::NameStorable(name))
            return ERROR_INVALID_PARAMETER;
        std::vector<BYTE> bytes(data, data + size);
        if (type == REG_SZ) {
            // The text ends at its first zero, whether or not the size counted the terminator.
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (bytes[i] == 0) {
                    bytes.resize(i);
                    break;
                }
            }
        } else if (type == REG_DWORD && size != 4) {
            return ERROR_INVALID_PARAMETER;
        }
        return ModifyHandleKey(key, [&](HiveKey&, HiveKey& k, bool* changed) -> LONG {
            const HiveValue* old = k.FindValue(ValueName(name));
            // Modules write every setting back when they stop; an unchanged value costs no
            // write.
            if (old && old->type == type && old->data == bytes)
                return ERROR_SUCCESS;
            k.SetValue(ValueName(name), type, std::move(bytes));
            *changed = true;
            return ERROR_SUCCESS;
        });
    });
}

LONG RegDeleteValue(HKEY key, const char* name)
{
    return Guarded([&]() -> LONG {
        return ModifyHandleKey(key, [&](HiveKey&, HiveKey& k, bool* changed) -> LONG {
            if (!k.DeleteValue(ValueName(name)))
                return ERROR_FILE_NOT_FOUND;
            *changed = true;
            return ERROR_SUCCESS;
        });
    });
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data,
                  DWORD* dataSize)
{
    return Guarded([&]() -> LONG {
        if (!name || !nameSize || (data && !dataSize))
            return ERROR_INVALID_PARAMETER;
        return ReadHandleKey(key, [&](const HiveKey& k) -> LONG {
            if (index >= k.Values().size())
                return ERROR_NO_MORE_ITEMS;
            const HiveValue& v = k.Values()[index];
            if (LONG e = CopyNameOut(v.name, name, nameSize))
                return e;
            return CopyValueOut(v, type, data, dataSize);
        });
    });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize)
{
    return Guarded([&]() -> LONG {
        if (!name || !nameSize)
            return ERROR_INVALID_PARAMETER;
        return ReadHandleKey(key, [&](const HiveKey& k) -> LONG {
            if (index >= k.Subkeys().size())
                return ERROR_NO_MORE_ITEMS;
            return CopyNameOut(k.Subkeys()[index]->Name(), name, nameSize);
        });
    });
}

LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* values)
{
    return Guarded([&]() -> LONG {
        return ReadHandleKey(key, [&](const HiveKey& k) -> LONG {
            if (subKeys)
                *subKeys = static_cast<DWORD>(k.Subkeys().size());
            if (values)
                *values = static_cast<DWORD>(k.Values().size());
            return ERROR_SUCCESS;
        });
    });
}

namespace {

// RegDeleteKey and RegDeleteTree with a subkey: remove the key `subKey` names below `parent`.
LONG DeleteKey(HKEY parent, const char* subKey, bool withSubkeys)
{
    auto lock = LockRegistry();
    KeyTarget target, doomed;
    KeyPath sub;
    if (LONG r = ResolveSubKey(parent, subKey, &target, &sub, &doomed))
        return r;
    if (sub.empty())
        return ERROR_INVALID_PARAMETER;
    LONG r = ModifyKey(target, [&](HiveKey& root, HiveKey&, bool* changed) -> LONG {
        KeyPath above(doomed.path.begin(), doomed.path.end() - 1);
        HiveKey* holder = FindKey(root, above);
        HiveKey* victim = holder ? holder->FindSubkey(doomed.path.back()) : nullptr;
        if (!victim)
            return ERROR_FILE_NOT_FOUND;
        if (!withSubkeys && !victim->Subkeys().empty())
            return ERROR_ACCESS_DENIED;
        holder->DeleteSubkey(doomed.path.back());
        *changed = true;
        return ERROR_SUCCESS;
    });
    if (r == ERROR_SUCCESS)
        KeyHandles::Instance().MarkDeleted(doomed, true);
    return r;
}

}  // namespace

LONG RegDeleteKey(HKEY parent, const char* subKey)
{
    return Guarded([&]() -> LONG { return DeleteKey(parent, subKey, false); });
}

LONG RegDeleteTree(HKEY parent, const char* subKey)
{
    return Guarded([&]() -> LONG {
        if (subKey && *subKey)
            return DeleteKey(parent, subKey, true);
        // No subkey: empty the key itself of its subkeys and values.
        auto lock = LockRegistry();
        KeyTarget target;
        if (LONG r = Resolve(parent, &target))
            return r;
        LONG r = ModifyKey(target, [&](HiveKey&, HiveKey& k, bool* changed) -> LONG {
            *changed = !k.Subkeys().empty() || !k.Values().empty();
            k.ClearSubkeys();
            k.ClearValues();
            return ERROR_SUCCESS;
        });
        if (r == ERROR_SUCCESS)
            KeyHandles::Instance().MarkDeleted(target, false);
        return r;
    });
}
