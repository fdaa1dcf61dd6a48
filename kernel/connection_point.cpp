// A connection point of the kernel: Advise, Unadvise and the connection snapshot.
#include "kernel/connection_point.h"

#include <limits>
#include <new>

#include "kernel/enumerators.h"

namespace zoraz::kernel {
namespace {
// Free entries the table gains each time Advise finds none free: with 8 live connections, the
// ninth Advise grows the table from 8 to 16 entries.
constexpr size_t kGrowth = 8;
}

ConnectionPoint::ConnectionPoint(IUnknown* owner, IConnectionPointContainer* container, const IID& iid)
    : owner_(owner), container_(container), iid_(iid)
{
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

// AddRef and Release go to the owner, so a point handed out keeps the whole kernel alive.
ULONG ConnectionPoint::AddRef() { return owner_->AddRef(); }

ULONG ConnectionPoint::Release() { return owner_->Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (iid == nullptr)
        return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out)
{
    if (out == nullptr)
        return E_POINTER;
    container_->AddRef();
    *out = container_;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (cookie == nullptr)
        return E_POINTER;
    *cookie = 0;
    // The cookie is already 0 here, so every failure below leaves the caller holding the
    // free-entry value.
    if (sink == nullptr)
        return E_POINTER;
    // Cookies start at 400 and only rise, and none is reused; once the counter reaches the DWORD
    // maximum, every Advise is refused.
    if (nextCookie_ == std::numeric_limits<DWORD>::max())
        return CONNECT_E_ADVISELIMIT;

    ComPtr<IUnknown> connected;
    // The table keeps the sink's interface for this point's iid, not the pointer passed in; a
    // success with a null result is refused too.
    HRESULT hr = sink->QueryInterface(iid_, connected.PutVoid());
    if (hr == E_NOINTERFACE)
        return CONNECT_E_CANNOTCONNECT;
    if (FAILED(hr))
        return hr;
    if (!connected)
        return CONNECT_E_CANNOTCONNECT;

    try {
        size_t entry = 0;
        // Reuse the first free entry (cookie 0) before growing the table.
        while (entry < connections_.size() && connections_[entry].cookie != 0)
            ++entry;
        if (entry == connections_.size())
            connections_.resize(connections_.size() + kGrowth);
        // The counter advances only after the resize, so a bad_alloc uses up no cookie.
        connections_[entry] = Connection{std::move(connected), nextCookie_++};
        *cookie = connections_[entry].cookie;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    // Cookie 0 marks free entries, so it can name no connection.
    if (cookie == 0)
        return E_INVALIDARG;
    for (Connection& connection : connections_) {
        if (connection.cookie == cookie) {
            // Free the entry first: the sink's release may call straight back into the kernel.
            ComPtr<IUnknown> sink = std::move(connection.sink);
            connection.cookie = 0;
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    try {
        std::vector<ConnectionItem> items;
        for (const Connection& connection : connections_)
            if (connection.cookie != 0)
                items.push_back(ConnectionItem{connection.sink, connection.cookie});
        // An empty table gives OLE_E_NOCONNECTION instead of an empty enumerator.
        if (items.empty())
            return OLE_E_NOCONNECTION;
        return ConnectionEnum::Create(std::move(items), out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::Sinks() const
{
    std::vector<ComPtr<IUnknown>> sinks;
    // Reserve counts free entries too, so no push_back below can reallocate.
    sinks.reserve(connections_.size());
    for (const Connection& connection : connections_)
        if (connection.cookie != 0)
            sinks.push_back(connection.sink);
    return sinks;
}

void ConnectionPoint::ReleaseAll()
{
    std::vector<Connection> taken;
    // Swapping first empties the table, so a sink that calls back while it is released finds no
    // subscriptions.
    taken.swap(connections_);
    for (Connection& connection : taken)
        connection.sink.Reset();
}

}  // namespace zoraz::kernel
