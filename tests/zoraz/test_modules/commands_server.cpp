// ZorazTestCommands.so: a module that offers two menu verbs and logs every call.
#include "tests/zoraz/test_modules/test_modules.h"

namespace programtest {
namespace {

// Answers the module, command, property-page and probe interfaces, and logs Initialize, Terminate,
// GetCommands and each successful verb call.
class CommandsModule final
    : public zoraz::ComObject<CommandsModule, IModule, IModuleCommands, ISpecifyPropertyPages, ITestProbe> {
public:
    // Holds a reference to the kernel from Initialize until Terminate releases it.
    HRESULT Initialize(IZorazKernel* kernel) override
    {
        kernel_ = ComPtr<IZorazKernel>::Share(kernel);
        log_.Add("Initialize");
        return S_OK;
    }
    HRESULT Terminate() override
    {
        log_.Add("Terminate");
        kernel_ = nullptr;
        return S_OK;
    }
    HRESULT GetClassID(CLSID* clsid) override { return zoraz::CopyClassId(CLSID_TestCommands, clsid); }
    HRESULT GetName(char* buffer, int size) override { return zoraz::CopyModuleName(kCommandsModuleName, buffer, size); }

    // Returns both verbs from kVerbs (n = 2) in a task-memory array. Each name is a separate
    // task-memory copy, and the caller owns both the array and the names. Only a full success is
    // logged.
    HRESULT GetCommands(char*** names, LONG* count) override
    {
        if (names == nullptr || count == nullptr)
            return E_POINTER;
        constexpr LONG n = sizeof(kVerbs) / sizeof(kVerbs[0]);
        auto** array = static_cast<char**>(CoTaskMemAlloc(sizeof(char*) * n));
        if (array == nullptr)
            return E_OUTOFMEMORY;
        for (LONG i = 0; i < n; ++i)
            array[i] = CoTaskStrDup(kVerbs[i]);
        *names = array;
        *count = n;
        log_.Add("GetCommands");
        return S_OK;
    }
    // Only an exact, case-sensitive match with one of the two verbs is logged and succeeds. A null
    // or unknown name gets E_INVALIDARG and leaves no log line.
    HRESULT InvokeCommand(const char* name) override
    {
        for (const char* verb : kVerbs) {
            if (name != nullptr && std::string(name) == verb) {
                log_.Add(std::string("Invoke ") + name);
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }

    // An empty page list.
    HRESULT GetPages(CAUUID* pages) override { return zoraz::ReturnPages(pages, {}); }
    HRESULT GetLog(char** text) override { return log_.Copy(text); }

private:
    ~CommandsModule() override = default;

    ComPtr<IZorazKernel> kernel_;
    ProbeLog log_;
};

// Maps the test class id and its names to the factory for CommandsModule.
constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_TestCommands, "Zoraz.TestCommands.1", "Zoraz.TestCommands", "QBX Zoraz Test Commands",
     &zoraz::CreateInstance<CommandsModule>},
};
constexpr zoraz::ServerInfo kServer{kClasses, kCommandsModuleName, zoraz::ServerKind::Module};

}  // namespace
}  // namespace programtest

// Exports the server's entry points from the table.
ZORAZ_SERVER_EXPORTS(programtest::kServer)
