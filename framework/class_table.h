// The class table of a server and the four exports generated from it.
//
// A server declares its table once, module first, pages after it:
//
//   constexpr zoraz::ClassEntry kClasses[] = {
//       {&CLSID_Timer, "Zoraz.Timer.1", "Zoraz.Timer", "QBX Zoraz Timer", &zoraz::CreateInstance<TimerModule>},
//       {&CLSID_TmrPropPage1, ..., &zoraz::CreateInstance<TimerPage>},
//   };
//   constexpr zoraz::ServerInfo kServer{kClasses, "Timer", zoraz::ServerKind::Module};
//   ZORAZ_SERVER_EXPORTS(kServer)
#pragma once

#include <span>

#include "platform/com/classfactory.h"

namespace zoraz {

using CreatorFn = HRESULT (*)(REFIID iid, void** out);

struct ClassEntry {
    const CLSID* clsid;
    const char* progId;             // versioned, ends in ".1"
    const char* independentProgId;  // the same without ".1"
    const char* description;
    CreatorFn create;
};

// How registration and unregistration treat the server beyond its classes.
enum class ServerKind {
    Kernel,        // not listed as a module; adds a "Control" subkey; unregistering drops the module list
    KeepSettings,  // a module whose settings outlive unregistration; a missing list value is an error
    Module,        // a module whose settings key is deleted with it
};

struct ServerInfo {
    std::span<const ClassEntry> classes;
    const char* moduleName;  // the module list value name; null for the kernel
    ServerKind kind;
};

HRESULT ServerGetClassObject(const ServerInfo& server, REFCLSID clsid, REFIID iid, void** out);
HRESULT ServerCanUnloadNow();
HRESULT ServerRegister(const ServerInfo& server);
HRESULT ServerUnregister(const ServerInfo& server);

}  // namespace zoraz

#define ZORAZ_EXPORT extern "C" __attribute__((visibility("default")))

// Defines DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer.
#define ZORAZ_SERVER_EXPORTS(serverInfo)                                              \
    ZORAZ_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)    \
    {                                                                                 \
        return ::zoraz::ServerGetClassObject(serverInfo, clsid, iid, out);            \
    }                                                                                 \
    ZORAZ_EXPORT HRESULT DllCanUnloadNow() { return ::zoraz::ServerCanUnloadNow(); }  \
    ZORAZ_EXPORT HRESULT DllRegisterServer() { return ::zoraz::ServerRegister(serverInfo); } \
    ZORAZ_EXPORT HRESULT DllUnregisterServer() { return ::zoraz::ServerUnregister(serverInfo); }
