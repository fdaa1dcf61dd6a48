// How a reminder reaches the rest of the system through the kernel: the modules it calls
// (loaded on demand) and its subscriptions to the kernel's connection points.
#pragma once

#include "interfaces/kernel.h"
#include "platform/com/comptr.h"
#include "platform/com/connection.h"

namespace zoraz::reminders {

// The first loaded module that answers `iid`; when none does, loads the module `clsid` through
// the kernel and asks again. The result of the last failing call otherwise.
HRESULT FindOrLoadModule(IZorazKernel* kernel, REFIID iid, REFCLSID clsid, void** out);

template <class T>
HRESULT FindOrLoadModule(IZorazKernel* kernel, REFCLSID clsid, ComPtr<T>* out)
{
    return FindOrLoadModule(kernel, IidOf<T>, clsid, out->PutVoid());
}

// The id of the event `name`, or 0 (an id no event ever has) when it is not registered.
LONG LookUpEventId(IZorazKernel* kernel, const char* name);

// One sink subscribed to one of the kernel's connection points, unsubscribed on Disconnect or
// destruction.
class EventConnection {
public:
    EventConnection() = default;
    ~EventConnection() { Disconnect(); }
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;

    // Advises `sink` to the kernel's point for `pointIid`; the point's error otherwise.
    HRESULT Connect(IZorazKernel* kernel, REFIID pointIid, IUnknown* sink);
    void Disconnect();
    bool IsConnected() const { return cookie_ != 0; }

private:
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

}  // namespace zoraz::reminders
