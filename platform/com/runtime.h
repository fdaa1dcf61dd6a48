// Creating objects by class id: the in-process half of the component runtime.
#pragma once

#include "platform/com/classfactory.h"

// Counted per process; creation works without them too, so a forgotten call cannot break it.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

enum : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
};

// Finds HKEY_CLASSES_ROOT\CLSID\{clsid}\InProcServer32, loads that library (once per process)
// and asks its DllGetClassObject for `iid` on the class factory.
//   REGDB_E_CLASSNOTREG  the class or its server path is not registered
//   CO_E_DLLNOTFOUND     the library does not exist or cannot be loaded
//   CO_E_ERRORINDLL      the library lacks the DllGetClassObject export
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** out);

// CoGetClassObject for IClassFactory, then CreateInstance(outer, iid).
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

// Unloads every loaded server whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// Loads a server library by path for registration tools; null on failure with `error` set.
void* CoLoadServerLibrary(const char* path, const char** error);
// Looks up an export of a library loaded with CoLoadServerLibrary.
void* CoGetServerExport(void* library, const char* name);
