// Internal: filters (bins in the pipeline) and their pins (ghost pads), the gates that block
// or run a capture filter's streams, and the hooks a filter kind overrides.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/graph.h"
#include "platform/media/gst_util.h"
#include "platform/media/object.h"

namespace zoraz::media {

class Filter;
class FilterGraph;

// The switch in front of a capture filter's output: a valve, and for sound a mute that keeps
// the multiplexer fed with silence while a blocked sound stream sits beside a running picture.
struct Gate {
    GstElement* valve = nullptr;   // owned by the filter's bin
    GstElement* queue = nullptr;   // the queue in front of the valve
    GstElement* volume = nullptr;  // sound only
    bool blocked = false;
    bool audio = false;
};

// Answers IAMStreamConfig for a pin.
class StreamConfigHandler {
public:
    virtual HRESULT SetFormat(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT GetFormat(AM_MEDIA_TYPE** type) = 0;

protected:
    ~StreamConfigHandler() = default;
};

class Pin final : public ImplBase, public IPin, public IAMStreamConfig {
public:
    Pin(Filter* filter, std::u16string name, PIN_DIRECTION direction, const GUID& category,
        const GUID& majorType, GstPad* pad);
    ~Pin() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;

    HRESULT SetFormat(AM_MEDIA_TYPE* type) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override;

    Filter* Owner() const { return filter_; }
    const std::u16string& Name() const { return name_; }
    PIN_DIRECTION Direction() const { return direction_; }
    const GUID& Category() const { return category_; }
    const GUID& MajorType() const { return major_; }
    GstPad* Pad() const { return pad_; }
    Pin* Peer() const { return peer_; }
    GstCaps* ConnectionCaps() const { return connectionCaps_.get(); }

    void SetPad(GstPad* pad);
    void SetPeer(Pin* peer, GstCaps* caps);
    void SetGate(Gate* gate) { gate_ = gate; }
    Gate* GetGate() const { return gate_; }
    void SetConfig(StreamConfigHandler* config) { config_ = config; }

private:
    Filter* filter_;
    std::u16string name_;
    PIN_DIRECTION direction_;
    GUID category_;
    GUID major_;
    GstPad* pad_ = nullptr;  // one reference
    Pin* peer_ = nullptr;
    CapsPtr connectionCaps_;
    Gate* gate_ = nullptr;
    StreamConfigHandler* config_ = nullptr;
};

// The common part of every filter: its bin, its pins, the graph it is in.
class Filter : public ImplBase {
public:
    virtual IBaseFilter* Interface() = 0;
    ULONG AddRefFilter() { return Interface()->AddRef(); }
    ULONG ReleaseFilter() { return Interface()->Release(); }

    GstElement* Element() const { return bin_; }
    const std::vector<std::unique_ptr<Pin>>& Pins() const { return pins_; }
    Pin* FindPinByName(std::u16string_view name) const;
    FilterGraph* Graph() const { return graph_; }
    const std::u16string& Name() const { return name_; }
    void Attach(FilterGraph* graph, std::u16string name);
    void Detach();

    // Hooks for the kinds of filter.
    // Before an input pin is connected to `upstream` (a multiplexer requests its pad here).
    virtual HRESULT PrepareInput(Pin* input, Pin* upstream);
    // After a pin of this filter was connected or disconnected.
    virtual void OnConnected(Pin* pin);
    virtual void OnDisconnected(Pin* pin);
    // Around every run of the graph.
    virtual HRESULT BeforeRun();
    virtual void AfterStop();
    // Whether this filter writes a file, and has written data in the current run.
    virtual bool WroteData() const { return false; }
    // Where end-of-stream enters to finish what an output pin of this filter sends: by default
    // the pin's peer; a capture filter sends it in before its own queue, so that what is queued
    // is recorded too.
    virtual GstPad* EndOfStreamPad(Pin* output);
    // Waits until end-of-stream reached the file (writers only); false on timeout.
    virtual bool WaitEndOfStream(gint64 deadline) { (void)deadline; return true; }

    HRESULT EnumPinsImpl(IEnumPins** pins);
    HRESULT FindPinImpl(LPCOLESTR id, IPin** pin);
    HRESULT QueryFilterInfoImpl(FILTER_INFO* info);

protected:
    explicit Filter(GstElement* bin);
    ~Filter() override;
    Pin* AddPin(std::u16string name, PIN_DIRECTION direction, const GUID& category,
                const GUID& majorType, GstPad* pad);

private:
    GstElement* bin_;  // one reference
    std::vector<std::unique_ptr<Pin>> pins_;
    FilterGraph* graph_ = nullptr;
    std::u16string name_;
};

// Implements the IBaseFilter slots of a filter kind over the common part.
template <class Derived, class... More>
class FilterObject : public Object<Derived, IBaseFilter, More...>, public Filter {
public:
    IBaseFilter* Interface() override { return this; }
    HRESULT EnumPins(IEnumPins** pins) override { return EnumPinsImpl(pins); }
    HRESULT FindPin(LPCOLESTR id, IPin** pin) override { return FindPinImpl(id, pin); }
    HRESULT QueryFilterInfo(FILTER_INFO* info) override { return QueryFilterInfoImpl(info); }

protected:
    explicit FilterObject(GstElement* bin) : Filter(bin) {}
};

// The pin behind an interface pointer of ours, or null.
Pin* PinOf(IUnknown* pin);
// The filter behind an interface pointer of ours, or null.
Filter* FilterOf(IUnknown* filter);

// Copies UTF-16 text into a fixed WCHAR array with a terminator.
void CopyName(std::u16string_view name, WCHAR* target, size_t capacity);

}  // namespace zoraz::media
