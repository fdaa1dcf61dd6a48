// Pins and the common part of filters.
#include "platform/media/pin_filter.h"

#include <algorithm>

#include "platform/media/filter_graph.h"
#include "platform/media/list_enumerator.h"
#include "platform/media/media_type_convert.h"

namespace zoraz::media {

void CopyName(std::u16string_view name, WCHAR* target, size_t capacity)
{
    // Truncates to capacity − 1 units and always writes the terminator, so a 128-unit array holds
    // at most 127 characters. The capacity must be at least 1.
    size_t n = std::min(name.size(), capacity - 1);
    std::copy_n(name.data(), n, target);
    target[n] = 0;
}

Pin* PinOf(IUnknown* pin) { return ImplOf<Pin>(pin); }
Filter* FilterOf(IUnknown* filter) { return ImplOf<Filter>(filter); }

// --- Pin ----------------------------------------------------------------------------------------

Pin::Pin(Filter* filter, std::u16string name, PIN_DIRECTION direction, const GUID& category,
         const GUID& majorType, GstPad* pad)
    : filter_(filter), name_(std::move(name)), direction_(direction), category_(category),
      major_(majorType)
{
    SetPad(pad);
}

Pin::~Pin()
{
    if (pad_)
        gst_object_unref(pad_);
}

void Pin::SetPad(GstPad* pad)
{
    // The new pad is referenced before the old one is released, so passing the current pad again
    // keeps it alive.
    if (pad)
        gst_object_ref(pad);
    if (pad_)
        gst_object_unref(pad_);
    pad_ = pad;
}

void Pin::SetPeer(Pin* peer, GstCaps* caps)
{
    peer_ = peer;
    // The pin takes its own reference on the caps; the caller keeps theirs. A null caps pointer
    // clears the stored caps.
    connectionCaps_.reset(caps ? gst_caps_ref(caps) : nullptr);
}

HRESULT Pin::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Answers the implementation IID without adding a reference, as ImplOf expects.
    if (iid == IID_MediaImpl) {
        *out = static_cast<ImplBase*>(this);
        return S_OK;
    }
    // IAMStreamConfig is offered only once a handler is set; otherwise the result is
    // E_NOINTERFACE.
    if (iid == IID_IUnknown || iid == IID_IPin)
        *out = static_cast<IPin*>(this);
    else if (iid == IID_IAMStreamConfig && config_ != nullptr)
        *out = static_cast<IAMStreamConfig*>(this);
    if (*out == nullptr)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// A pin lives and dies with its filter.
ULONG Pin::AddRef() { return filter_->AddRefFilter(); }
// Pins sit in the filter's list, so this Release can destroy the filter and the pin with it.
// Nothing may touch the pin after the call.
ULONG Pin::Release() { return filter_->ReleaseFilter(); }

HRESULT Pin::ConnectedTo(IPin** pin)
{
    if (pin == nullptr)
        return E_POINTER;
    *pin = nullptr;
    if (peer_ == nullptr)
        return VFW_E_NOT_CONNECTED;
    *pin = peer_;
    peer_->AddRef();
    return S_OK;
}

HRESULT Pin::ConnectionMediaType(AM_MEDIA_TYPE* type)
{
    if (type == nullptr)
        return E_POINTER;
    *type = AM_MEDIA_TYPE{};
    if (peer_ == nullptr)
        return VFW_E_NOT_CONNECTED;
    // Converts the caps stored when the pin was connected, not the pad's current caps.
    return CapsToMediaType(connectionCaps_.get(), type);
}

HRESULT Pin::QueryPinInfo(PIN_INFO* info)
{
    if (info == nullptr)
        return E_POINTER;
    // Hands out an added reference to the filter, which the caller must release.
    info->pFilter = filter_->Interface();
    info->pFilter->AddRef();
    info->dir = direction_;
    CopyName(name_, info->achName, 128);
    return S_OK;
}

HRESULT Pin::QueryDirection(PIN_DIRECTION* direction)
{
    if (direction == nullptr)
        return E_POINTER;
    *direction = direction_;
    return S_OK;
}

HRESULT Pin::SetFormat(AM_MEDIA_TYPE* type)
{
    if (config_ == nullptr)
        return E_NOTIMPL;
    // Formats can change while the filter is outside a graph or its graph is stopped.
    if (filter_->Graph() && filter_->Graph()->IsRunning())
        return VFW_E_NOT_STOPPED;
    return config_->SetFormat(type);
}

HRESULT Pin::GetFormat(AM_MEDIA_TYPE** type)
{
    if (config_ == nullptr)
        return E_NOTIMPL;
    return config_->GetFormat(type);
}

// --- Filter -------------------------------------------------------------------------------------

Filter::Filter(GstElement* bin) : bin_(bin)
{
    // Sinks a floating reference, so the filter owns exactly one reference to the bin.
    if (bin_)
        gst_object_ref_sink(bin_);
}

Filter::~Filter()
{
    // Pins are destroyed first, dropping their pad references while the bin still exists. Then the
    // bin goes to the NULL state before its last reference is dropped.
    pins_.clear();
    if (bin_) {
        gst_element_set_state(bin_, GST_STATE_NULL);
        gst_object_unref(bin_);
    }
}

Pin* Filter::AddPin(std::u16string name, PIN_DIRECTION direction, const GUID& category,
                    const GUID& majorType, GstPad* pad)
{
    pins_.push_back(std::make_unique<Pin>(this, std::move(name), direction, category, majorType, pad));
    return pins_.back().get();
}

Pin* Filter::FindPinByName(std::u16string_view name) const
{
    for (const auto& pin : pins_)
        if (pin->Name() == name)
            return pin.get();
    return nullptr;
}

void Filter::Attach(FilterGraph* graph, std::u16string name)
{
    graph_ = graph;
    name_ = std::move(name);
}

void Filter::Detach()
{
    graph_ = nullptr;
    name_.clear();
}

HRESULT Filter::PrepareInput(Pin*, Pin*) { return S_OK; }
void Filter::OnConnected(Pin*) {}
void Filter::OnDisconnected(Pin*) {}
HRESULT Filter::BeforeRun() { return S_OK; }
void Filter::AfterStop() {}

GstPad* Filter::EndOfStreamPad(Pin* output)
{
    Gate* gate = output->GetGate();
    // Returns a new pad reference the caller must release. An open gate gives its queue's sink
    // pad, so queued data still reaches the file. A blocked or absent gate gives the peer's pad,
    // and an unconnected pin gives null.
    if (gate && gate->queue && !gate->blocked)
        return gst_element_get_static_pad(gate->queue, "sink");
    return output->Peer() ? GST_PAD(gst_object_ref(output->Peer()->Pad())) : nullptr;
}

HRESULT Filter::EnumPinsImpl(IEnumPins** pins)
{
    if (pins == nullptr)
        return E_POINTER;
    // The enumerator gets the pins present at the time of this call.
    std::vector<ComPtr<IPin>> list;
    for (const auto& pin : pins_)
        list.push_back(ComPtr<IPin>::Share(pin.get()));
    return PinEnumerator::Create(std::move(list), pins);
}

HRESULT Filter::FindPinImpl(LPCOLESTR id, IPin** pin)
{
    if (id == nullptr || pin == nullptr)
        return E_POINTER;
    *pin = nullptr;
    // Returns the first pin whose name matches exactly.
    Pin* found = FindPinByName(id);
    if (found == nullptr)
        return VFW_E_NOT_FOUND;
    *pin = found;
    found->AddRef();
    return S_OK;
}

HRESULT Filter::QueryFilterInfoImpl(FILTER_INFO* info)
{
    if (info == nullptr)
        return E_POINTER;
    CopyName(name_, info->achName, 128);
    // The graph is null while the filter is detached; otherwise it is returned with an added
    // reference.
    info->pGraph = graph_ ? graph_->Interface() : nullptr;
    if (info->pGraph)
        info->pGraph->AddRef();
    return S_OK;
}

}  // namespace zoraz::media
