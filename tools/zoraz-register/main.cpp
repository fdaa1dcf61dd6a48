// zoraz-register [--unregister] SERVER...: runs each server's own (un)registration export.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/classfactory.h"
#include "platform/com/hresult.h"
#include "platform/com/runtime.h"
#include "platform/registry/regkey.h"
#include "framework/registry_names.h"
#include "tools/common/command_line.h"

namespace {

std::string Describe(HRESULT hr)
{
    char buf[16];
    // "0x%08X" writes ten characters, which fit in the 16-byte buffer with the terminator.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    const char* name = HResultName(hr);
    // Gives "NAME (0x........)" when HResultName knows the code, otherwise just the hexadecimal
    // form.
    return name ? std::string(name) + " (" + buf + ")" : std::string(buf);
}

int Usage(FILE* out)
{
    std::fprintf(out,
                 "Usage: zoraz-register [--unregister] SERVER...\n"
                 "       zoraz-register --install-folder DIR\n"
                 "       zoraz-register --version\n"
                 "Registers (or unregisters) each in-process server library by calling its\n"
                 "DllRegisterServer (or DllUnregisterServer). Prints one line per server and\n"
                 "exits with 1 when any of them fails.\n"
                 "--install-folder records DIR as the installation folder and creates the\n"
                 "module list that servers add themselves to.\n");
    // Help asked for on stdout exits with 0; usage shown after an error on stderr exits with 2,
    // the status the option tests expect.
    return out == stdout ? 0 : 2;
}

// Records the installation folder (with a trailing '/') and creates the module list key.
int PrepareInstall(std::string folder)
{
    // Forces a trailing slash, so "opt/zoraz" becomes "opt/zoraz/" and an empty folder becomes
    // "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    RegKey install = RegKey::Create(HKEY_LOCAL_MACHINE, zoraz::kInstallKey);
    RegKey list = RegKey::Create(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey);
    // Both keys are created before anything is written, and any failure, whether opening either
    // key or writing the path, gives the same message and status 1.
    if (!install.IsOpen() || !list.IsOpen() ||
        !install.WriteString(zoraz::kInstallPathValue, folder)) {
        std::printf("cannot write the installation keys of the registry\n");
        return 1;
    }
    std::printf("installation folder: %s\n", folder.c_str());
    return 0;
}

// A server adds itself to the module list, which only the installation step creates: on a
// registry without it every server fails alike, so say once what is missing and how to make it.
void ExplainMissingModuleList()
{
    // If the list exists, the failures have another cause and no hint is printed.
    if (RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey).IsOpen())
        return;
    std::printf("the registry has no module list (HKEY_LOCAL_MACHINE\\%s): create it with "
                "'zoraz-register --install-folder DIR' (the installer runs it), then register "
                "again\n",
                zoraz::kModuleListKey);
}

}  // namespace

int main(int argc, char** argv)
{
    QCommandLineParser parser;
    zoraz::tools::PrepareParser(parser);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("u"), QStringLiteral("unregister")}));
    parser.addOption(QCommandLineOption(QStringLiteral("install-folder"), QString(), QStringLiteral("DIR")));
    const zoraz::tools::CommandLineError error =
        zoraz::tools::ParseCommandLine(parser, std::vector<std::string>(argv + 1, argv + argc));
    // Help is checked before the parse error, so "--bogus --help" still prints usage with 0;
    // --version is only honoured on a line that parsed.
    if (parser.isSet(QStringLiteral("help")))
        return Usage(stdout);
    if (error) {
        std::fprintf(stderr, "zoraz-register: %s\n", error.Message().c_str());
        return Usage(stderr);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s\n", zoraz::tools::VersionLine("zoraz-register").c_str());
        return 0;
    }
    if (parser.isSet(QStringLiteral("install-folder")))
        return PrepareInstall(zoraz::tools::OptionValue(parser, "install-folder"));
    const bool unregister = parser.isSet(QStringLiteral("unregister"));
    const std::vector<std::string> servers = zoraz::tools::PositionalArguments(parser);
    // Naming no server is a usage error and exits with 2.
    if (servers.empty())
        return Usage(stderr);

    const char* exportName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const char* verb = unregister ? "unregistered" : "registered";
    int failures = 0;
    // Set only when a server's export ran and reported failure; load failures and missing exports
    // count as failures but do not trigger the module-list hint.
    bool serverFailed = false;
    for (const std::string& server : servers) {
        const char* path = server.c_str();
        const char* error = nullptr;
        // dlopen searches the library path for a bare name; a name with a slash is a path.
        std::string full = std::strchr(path, '/') ? server : "./" + server;
        void* library = CoLoadServerLibrary(full.c_str(), &error);
        if (library == nullptr) {
            std::printf("%s: cannot load: %s\n", path, error ? error : "unknown error");
            ++failures;
            continue;
        }
        auto fn = reinterpret_cast<DllRegisterServerFn>(CoGetServerExport(library, exportName));
        if (fn == nullptr) {
            std::printf("%s: not a server (no %s)\n", path, exportName);
            ++failures;
            continue;
        }
        HRESULT hr = fn();
        if (FAILED(hr)) {
            std::printf("%s: failed: %s\n", path, Describe(hr).c_str());
            ++failures;
            serverFailed = true;
        } else {
            std::printf("%s: %s\n", path, verb);
        }
    }
    if (serverFailed)
        ExplainMissingModuleList();
    // Any failure of any kind (load, missing export or failed call) makes the exit status 1.
    return failures == 0 ? 0 : 1;
}
