// CoCreateInstance for in-process servers: registry lookup, dlopen once per process, factory.
#include "platform/com/runtime.h"

#include <dlfcn.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/com/comptr.h"
#include "platform/registry/registry.h"

namespace {

// Counts CoInitialize calls not yet matched by CoUninitialize; atomic so that calls from several
// threads pair up.
std::atomic<int> g_initCount{0};

// Server libraries stay loaded until CoFreeUnusedLibraries finds them unused, so an object's
// code never disappears under it.
struct LibraryTable {
    std::mutex mutex;
    std::map<std::string, void*> byPath;
};

LibraryTable& Libraries()
{
    static LibraryTable table;
    return table;
}

// The registered server path of a class, or empty when the class is not registered.
std::string ServerPath(REFCLSID clsid)
{
    // The class's key; its default value holds the library path.
    std::string key = "CLSID\\" + GuidToString(clsid) + "\\InProcServer32";
    HKEY hkey = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), KEY_READ, &hkey) != ERROR_SUCCESS)
        return {};
    std::string path;
    DWORD type = 0;
    DWORD size = 0;
    // A first query with no buffer learns the type and size; a size of 1 would be only the
    // terminator, so an empty path counts as not registered.
    if (RegQueryValueEx(hkey, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size > 1) {
        path.resize(size);
        // The size counts the terminator, so after the read the string is cut at the first NUL.
        if (RegQueryValueEx(hkey, nullptr, &type, reinterpret_cast<BYTE*>(path.data()), &size) ==
            ERROR_SUCCESS)
            path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
        else
            path.clear();
    }
    RegCloseKey(hkey);
    return path;
}

}  // namespace

HRESULT CoInitialize(void*)
{
    // S_OK when the count was zero, S_FALSE for nested calls.
    return g_initCount.fetch_add(1) == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // fetch_sub returns the old count, so 1 means this was the last matching call and unused
    // servers are offered unloading.
    if (g_initCount.fetch_sub(1) == 1)
        CoFreeUnusedLibraries();
}

void* CoLoadServerLibrary(const char* path, const char** error)
{
    LibraryTable& libs = Libraries();
    std::lock_guard lock(libs.mutex);
    auto it = libs.byPath.find(path);
    if (it != libs.byPath.end())
        return it->second;
    // Clears any stale message so that dlerror below reports this dlopen's failure.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here rather than on first use; RTLD_LOCAL keeps each
    // server's symbols out of the others' lookup.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error)
            *error = dlerror();
        return nullptr;
    }
    // Only successful loads are cached, so a failed path is tried again on the next request.
    libs.byPath.emplace(path, handle);
    return handle;
}

void* CoGetServerExport(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Only in-process servers are looked up; any other context reads as an unregistered class.
    if ((context & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    std::string path = ServerPath(clsid);
    if (path.empty())
        return REGDB_E_CLASSNOTREG;
    void* library = CoLoadServerLibrary(path.c_str(), nullptr);
    if (library == nullptr)
        return CO_E_DLLNOTFOUND;
    auto getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(CoGetServerExport(library, "DllGetClassObject"));
    if (getClassObject == nullptr)
        return CO_E_ERRORINDLL;
    return getClassObject(clsid, iid, out);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    ComPtr<IClassFactory> factory;
    // The factory reference is released when this returns, after CreateInstance has made the
    // object.
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.PutVoid());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, iid, out);
}

void CoFreeUnusedLibraries()
{
    LibraryTable& libs = Libraries();
    std::lock_guard lock(libs.mutex);
    for (auto it = libs.byPath.begin(); it != libs.byPath.end();) {
        // A library without DllCanUnloadNow, or answering anything but S_OK, stays loaded; erase
        // hands back the next position so the loop goes on.
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(it->second, "DllCanUnloadNow"));
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->second);
            it = libs.byPath.erase(it);
        } else {
            ++it;
        }
    }
}
