// One of the kernel's two connection points: its table of subscribed sinks and cookies.
#pragma once

#include <vector>

#include "platform/com/comptr.h"
#include "platform/com/connection.h"

namespace zoraz::kernel {

// A point lives inside the kernel and shares the kernel's reference count: a point handed out
// keeps the kernel alive, so it can never outlive the container it names.
class ConnectionPoint final : public IConnectionPoint {
public:
    // `owner` is the kernel's identity, `container` the kernel as container, `iid` the outgoing
    // interface that sinks of this point implement.
    ConnectionPoint(IUnknown* owner, IConnectionPointContainer* container, const IID& iid);
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** out) override;

    const IID& Iid() const { return iid_; }

    // The subscribed sinks in table order, each with a reference of its own: the snapshot a
    // delivery walks, unaffected by sinks that subscribe or unsubscribe meanwhile. Throws
    // std::bad_alloc.
    std::vector<ComPtr<IUnknown>> Sinks() const;

    // Drops every subscription (the kernel is going away). The table is empty before the first
    // sink is released.
    void ReleaseAll();

private:
    struct Connection {
        ComPtr<IUnknown> sink;  // the sink's interface for this point, as Advise obtained it
        DWORD cookie = 0;       // 0 marks a free entry
    };

    IUnknown* owner_;
    IConnectionPointContainer* container_;
    IID iid_;
    std::vector<Connection> connections_;
    DWORD nextCookie_ = 400;
};

}  // namespace zoraz::kernel
