// Module lookup and connection-point subscriptions through the kernel.
#include "SDK/reminders/kernel_links.h"

namespace zoraz::reminders {

HRESULT FindOrLoadModule(IZorazKernel* kernel, REFIID iid, REFCLSID clsid, void** out)
{
    *out = nullptr;
    // A success that leaves a null pointer counts as not found. *out is cleared again because a
    // failing call may have written to it.
    if (SUCCEEDED(kernel->FindModuleInterface(iid, out)) && *out != nullptr)
        return S_OK;
    *out = nullptr;
    HRESULT hr = kernel->AddModule(clsid);
    if (FAILED(hr))
        return hr;
    hr = kernel->FindModuleInterface(iid, out);
    // The module loaded, but nothing answers iid: a success with null becomes E_NOINTERFACE.
    if (SUCCEEDED(hr) && *out == nullptr)
        hr = E_NOINTERFACE;
    return hr;
}

LONG LookUpEventId(IZorazKernel* kernel, const char* name)
{
    LONG id = 0;
    // A null kernel or a failed lookup gives 0, the id no event has.
    if (kernel == nullptr || FAILED(kernel->GetEventId(name, &id, nullptr)))
        return 0;
    return id;
}

HRESULT EventConnection::Connect(IZorazKernel* kernel, REFIID pointIid, IUnknown* sink)
{
    // Any earlier subscription is dropped first, so one object holds at most one.
    Disconnect();
    ComPtr<IConnectionPointContainer> container;
    HRESULT hr = kernel->QueryInterface(IID_IConnectionPointContainer, container.PutVoid());
    if (FAILED(hr))
        return hr;
    ComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(pointIid, point.Put());
    if (FAILED(hr))
        return hr;
    DWORD cookie = 0;
    hr = point->Advise(sink, &cookie);
    if (FAILED(hr))
        return hr;
    // The point and cookie are kept only after Advise succeeds; on any failure the object stays
    // disconnected.
    point_ = std::move(point);
    cookie_ = cookie;
    return S_OK;
}

void EventConnection::Disconnect()
{
    // A cookie of 0 means not subscribed, the same test IsConnected uses. The state is cleared
    // whatever Unadvise returns.
    if (point_ && cookie_ != 0)
        point_->Unadvise(cookie_);
    cookie_ = 0;
    point_.Reset();
}

}  // namespace zoraz::reminders
