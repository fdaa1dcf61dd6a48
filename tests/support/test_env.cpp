// Per-test folders and environment, and server registration for tests.
#include "tests/support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "framework/registry_names.h"
#include "platform/com/classfactory.h"
#include "platform/com/hresult.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"

namespace zoraz::test {
namespace {

// These are the variables the constructor sets and the destructor restores. Each name needs an
// entry in the constructor's values map, since values.at throws for a missing key.
constexpr const char* kVariables[] = {"ZORAZ_REGISTRY_DIR", "ZORAZ_DEVICE_ROOT", "ZORAZ_AUDIO_OUT",
                                      "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                      "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR"};

// A function-local static shared by every TestEnvironment in the process. Only the first value
// seen for a variable is stored, so successive or nested environments still restore the value from
// before the first one.
std::map<std::string, std::string>& Saved()
{
    static std::map<std::string, std::string> saved;
    return saved;
}

// Returns CO_E_DLLNOTFOUND when the library does not load and CO_E_ERRORINDLL when the export is
// missing. Otherwise it returns the export's own HRESULT. DllRegisterServer and
// DllUnregisterServer share the no-argument HRESULT signature, so one cast serves both.
HRESULT CallExport(const std::string& name, const char* exportName)
{
    const char* error = nullptr;
    void* library = CoLoadServerLibrary(BinPath(name).c_str(), &error);
    if (library == nullptr)
        return CO_E_DLLNOTFOUND;
    auto fn = reinterpret_cast<DllRegisterServerFn>(CoGetServerExport(library, exportName));
    return fn ? fn() : CO_E_ERRORINDLL;
}

}  // namespace

TestEnvironment::TestEnvironment()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zoraz-test-XXXXXX").string();
    // root_ is empty when mkdtemp fails, and the destructor then removes nothing.
    root_ = mkdtemp(pattern.data()) ? pattern : std::string();
    for (const char* sub : {"registry", "devices", "audio", "home", "home/.config", "home/.local/share",
                            "home/Documents", "runtime"})
        std::filesystem::create_directories(root_ + "/" + sub);
    // The XDG base directory specification requires the runtime folder to be accessible by its
    // owner only.
    std::filesystem::permissions(root_ + "/runtime", std::filesystem::perms::owner_all);

    const std::map<std::string, std::string> values = {
        {"ZORAZ_REGISTRY_DIR", RegistryDir()},     {"ZORAZ_DEVICE_ROOT", DeviceRoot()},
        {"ZORAZ_AUDIO_OUT", AudioOut()},           {"HOME", Home()},
        {"XDG_CONFIG_HOME", Home() + "/.config"},  {"XDG_DATA_HOME", Home() + "/.local/share"},
        {"XDG_DOCUMENTS_DIR", Home() + "/Documents"}, {"XDG_RUNTIME_DIR", root_ + "/runtime"},
    };
    for (const char* var : kVariables) {
        if (const char* old = std::getenv(var); old && Saved().count(var) == 0)
            Saved()[var] = old;
        setenv(var, values.at(var).c_str(), 1);
    }

    // The key is created after ZORAZ_REGISTRY_DIR is set, so it lands in the private registry. The
    // handle is closed at once because only the key's existence matters.
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kModuleListKey, KEY_ALL_ACCESS, &key, nullptr) ==
        ERROR_SUCCESS)
        RegCloseKey(key);
}

TestEnvironment::~TestEnvironment()
{
    // Each variable gets back the value saved before the first environment, or is unset if it had
    // none.
    for (const char* var : kVariables) {
        auto it = Saved().find(var);
        if (it != Saved().end())
            setenv(var, it->second.c_str(), 1);
        else
            unsetenv(var);
    }
    std::error_code ec;
    if (!root_.empty())
        std::filesystem::remove_all(root_, ec);
}

// ZORAZ_BIN_DIR is supplied at compile time; the name is appended after a "/".
std::string BinPath(const std::string& name) { return std::string(ZORAZ_BIN_DIR) + "/" + name; }

HRESULT RegisterServer(const std::string& name) { return CallExport(name, "DllRegisterServer"); }
HRESULT UnregisterServer(const std::string& name) { return CallExport(name, "DllUnregisterServer"); }

}  // namespace zoraz::test
