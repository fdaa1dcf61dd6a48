// Server-wide object and lock counts, changed atomically because DllCanUnloadNow may be
// asked from any thread.
#include "framework/server.h"

#include <dlfcn.h>

#include <atomic>

#include "platform/com/hresult.h"

namespace zoraz::server {
namespace {
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};
}  // namespace

void ObjectCreated() { g_objects.fetch_add(1); }
void ObjectDestroyed() { g_objects.fetch_sub(1); }
// true adds one and false takes one, so calls must pair, as LockGuard does.
void Lock(bool lock) { lock ? g_locks.fetch_add(1) : g_locks.fetch_sub(1); }
LONG ObjectCount() { return g_objects.load(); }
LONG LockCount() { return g_locks.load(); }

// S_OK only when both counts are zero; one live factory with no locks, for example, gives S_FALSE.
HRESULT CanUnloadNow() { return g_objects.load() == 0 && g_locks.load() == 0 ? S_OK : S_FALSE; }

std::string ModulePath()
{
    Dl_info info{};
    // Asking dladdr about a function of this library finds the library's own file rather than the
    // host executable; on failure the path is empty.
    if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

std::string ModuleFolder()
{
    std::string path = ModulePath();
    size_t slash = path.rfind('/');
    // For "/opt/z/timer.so" rfind gives 6 and the result is "/opt/z/". A path with no slash,
    // including an empty one, gives "./".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace zoraz::server
