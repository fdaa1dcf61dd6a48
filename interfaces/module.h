// IModule, the contract every module keeps with the kernel, and IModuleCommands, the optional
// menu verbs a module offers the main program.
#pragma once

#include "interfaces/ids.h"
#include "platform/com/propertypage.h"  // every module object also answers ISpecifyPropertyPages
#include "platform/com/unknown.h"

struct IZorazKernel;

// Size in bytes of a buffer that receives a path through a getter without a size argument
// (GetCaptureFile, GetSaveFolder, GetDataFile, ...): 259 characters and the terminator. Setters
// refuse a longer path with E_INVALIDARG rather than shorten it.
inline constexpr int kZorazPathSize = 260;

// Implemented by every module object; called by the kernel (Initialize, Terminate) and by the
// main program and other modules (GetClassID, GetName).
//
// Every module-specific interface (IZorazDevice, IZorazVideo, IZorazTimer, ...) derives from
// IModule: slots 0 to 6 are these, its own methods start at slot 7, and the module object answers
// IID_IModule and its own IID with the same pointer.
struct IModule : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IModule);

    // Slot 3. Called once by the kernel that loaded the module, right after creation. The module
    // keeps one reference to `kernel` until Terminate, reads its settings and registers its
    // events here. A failure result makes the kernel discard the module.
    virtual HRESULT Initialize(IZorazKernel* kernel) = 0;

    // Slot 4. Called before the kernel drops the module. The module writes its settings,
    // unregisters what it registered and releases the kernel and everything else it holds.
    virtual HRESULT Terminate() = 0;

    // Slot 5. The module's class identifier. E_POINTER when `clsid` is null.
    virtual HRESULT GetClassID(CLSID* clsid) = 0;

    // Slot 6. Copies the module name (interfaces/module_names.h) into `buffer`, truncated to
    // `size` bytes including the terminator: a 5-byte buffer receives 4 characters and a zero.
    virtual HRESULT GetName(char* buffer, int size) = 0;

protected:
    ~IModule() = default;
};

// Implemented by modules that put verbs in the main program's module menu (motion detection,
// time-lapse capture, text-to-speech); called by the main program.
struct IModuleCommands : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IModuleCommands);

    // Slot 3. The module's verbs, in menu order: `*names` receives a CoTaskMemAlloc array of
    // `*count` CoTaskMemAlloc strings, which the caller frees (each string, then the array).
    // E_OUTOFMEMORY when an allocation fails; nothing is handed out then.
    virtual HRESULT GetCommands(char*** names, LONG* count) = 0;

    // Slot 4. Runs the verb `name` (one of those GetCommands gave). E_INVALIDARG for a verb the
    // module does not have.
    virtual HRESULT InvokeCommand(const char* name) = 0;

protected:
    ~IModuleCommands() = default;
};
