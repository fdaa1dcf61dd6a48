// FireEvent: synchronous, depth-first delivery to the subscribers of one connection point.
#include <new>

#include "interfaces/event_names.h"
#include "kernel/kernel.h"

namespace zoraz::kernel {
namespace {

// Ids up to this value are the kernel's own and go to IZorazBaseEvents; registered ids are all
// above it and go to IZorazEventSink.
constexpr ULONG kLastBaseId = 0xFFFF;

// What each base event calls on a subscriber, by id; the parameter is a name or a module.
using BaseDelivery = void (*)(IZorazBaseEvents* sink, LONG_PTR param);
struct BaseRoute {
    LONG id;
    BaseDelivery deliver;
};
constexpr BaseRoute kBaseRoutes[] = {
    {kEventIdBaseNewEvent,
     [](IZorazBaseEvents* s, LONG_PTR p) { s->OnNewEvent(reinterpret_cast<const char*>(p)); }},
    {kEventIdBaseRemoveEvent,
     [](IZorazBaseEvents* s, LONG_PTR p) { s->OnRemoveEvent(reinterpret_cast<const char*>(p)); }},
    {kEventIdBaseNewModule,
     [](IZorazBaseEvents* s, LONG_PTR p) { s->OnNewModule(reinterpret_cast<IModule*>(p)); }},
    {kEventIdBaseRemoveModule,
     [](IZorazBaseEvents* s, LONG_PTR p) { s->OnRemoveModule(reinterpret_cast<IModule*>(p)); }},
};

BaseDelivery BaseRouteFor(LONG id)
{
    const LONG low = id & 0xFFFF;
    for (const BaseRoute& route : kBaseRoutes)
        if (route.id == low)
            return route.deliver;
    return nullptr;
}

}  // namespace

HRESULT Kernel::FireEvent(LONG id, LONG_PTR param)
{
    // A subscriber may drop the last outside reference to the kernel; the delivery finishes
    // first.
    ComPtr<IUnknown> self = ComPtr<IUnknown>::Share(Identity());
    const bool registered = static_cast<ULONG>(id) > kLastBaseId;
    const ConnectionPoint& point = registered ? sinkPoint_ : basePoint_;

    // The snapshot holds a reference to every sink: one that unsubscribes during the delivery
    // still gets this event and stays alive until it has; one that subscribes gets the next.
    std::vector<ComPtr<IUnknown>> sinks;
    try {
        sinks = point.Sinks();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (sinks.empty())
        return OLE_E_NOCONNECTION;

    const BaseDelivery deliverBase = registered ? nullptr : BaseRouteFor(id);
    HRESULT last = S_OK;
    for (const ComPtr<IUnknown>& connected : sinks) {
        if (registered) {
            ComPtr<IZorazEventSink> sink;
            last = connected->QueryInterface(IID_IZorazEventSink, sink.PutVoid());
            if (SUCCEEDED(last) && sink)
                sink->OnEvent(id, static_cast<LONG>(param));
        } else {
            ComPtr<IZorazBaseEvents> sink;
            last = connected->QueryInterface(IID_IZorazBaseEvents, sink.PutVoid());
            if (SUCCEEDED(last) && sink && deliverBase)
                deliverBase(sink.Get(), param);
        }
    }
    return last;
}

}  // namespace zoraz::kernel
