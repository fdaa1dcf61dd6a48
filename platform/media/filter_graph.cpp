// The filter graph: filters as bins of one pipeline, pins linked as pads, run and stop with
// end-of-stream finalisation of every file being written.
#include "platform/media/filter_graph.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>

#include "platform/media/media.h"
#include "platform/media/filters.h"
#include "platform/media/media_type_convert.h"

namespace zoraz::media {
namespace {

// Bounds each wait for a pipeline state change, both after PLAYING is requested in Run and after
// NULL in StopPipeline.
constexpr GstClockTime kStateTimeout = 5 * GST_SECOND;
// One deadline shared by all writing filters in Stop, not five seconds each: a filter that uses
// four seconds leaves one for the rest.
constexpr gint64 kEndOfStreamTimeoutUs = 5 * G_TIME_SPAN_SECOND;

bool IsVideoCapture(const Pin* pin)
{
    return pin->Category() == PIN_CATEGORY_CAPTURE && pin->MajorType() == MEDIATYPE_Video;
}

// Runs `work` on `pad` once no data is passing it: at once when it is idle, else from the
// streaming thread right after the buffer in flight. Waits for it to be done.
void WhenIdle(GstPad* pad, std::function<void()> work)
{
    struct Job {
        std::function<void()> work;
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
    };
    // Shared ownership lets the probe's copy outlive this frame: if the wait below times out and
    // returns, the probe can still run later against a live Job.
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    // Heap copy of the shared pointer handed to the probe as user data, freed by the destroy
    // notify once the probe is removed.
    auto* holder = new std::shared_ptr<Job>(job);
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_IDLE,
        [](GstPad*, GstPadProbeInfo*, gpointer data) -> GstPadProbeReturn {
            // For an idle probe this can run inside gst_pad_add_probe itself when the pad is
            // already idle, so the wait below may find finished already true.
            auto& j = *static_cast<std::shared_ptr<Job>*>(data);
            j->work();
            std::lock_guard<std::mutex> guard(j->lock);
            j->finished = true;
            j->done.notify_all();
            return GST_PAD_PROBE_REMOVE;
        },
        holder, [](gpointer data) { delete static_cast<std::shared_ptr<Job>*>(data); });
    std::unique_lock<std::mutex> guard(job->lock);
    // The predicate makes a notify that came before the wait harmless; after five seconds the
    // caller continues whether or not the work ran.
    job->done.wait_for(guard, std::chrono::seconds(5), [&] { return job->finished; });
}

// Whether `origin` lies inside a source filter of `pipeline`: the filter's bin (the child of the
// pipeline that holds it) has no input pads.
bool FromSourceFilter(GstObject* origin, GstElement* pipeline)
{
    if (origin == nullptr)
        return false;
    // Takes its own reference so the loop can unref each level uniformly; each
    // gst_object_get_parent returns a new reference.
    GstObject* filter = GST_OBJECT(gst_object_ref(origin));
    GstObject* parent = nullptr;
    // Climbs until the parent is the pipeline, leaving `filter` at the pipeline's direct child; if
    // the chain ends first, parent is null and the result is false.
    while ((parent = gst_object_get_parent(filter)) != nullptr && parent != GST_OBJECT(pipeline)) {
        gst_object_unref(filter);
        filter = parent;
    }
    bool source = false;
    if (parent != nullptr && GST_IS_ELEMENT(filter)) {
        GST_OBJECT_LOCK(filter);
        // numsinkpads is read under the object lock because pads can be added or removed from
        // other threads.
        source = GST_ELEMENT(filter)->numsinkpads == 0;
        GST_OBJECT_UNLOCK(filter);
    }
    if (parent != nullptr)
        gst_object_unref(parent);
    gst_object_unref(filter);
    return source;
}

}  // namespace

FilterGraph::FilterGraph()
{
    EnsureGstreamer();
    // ref_sink turns the new pipeline's floating reference into the one this object owns and
    // releases in the destructor.
    pipeline_ = gst_pipeline_new(nullptr);
    gst_object_ref_sink(pipeline_);
    GstBus* bus = gst_element_get_bus(pipeline_);
    // A sync handler runs in whichever thread posts the message, often a streaming thread, which
    // is why error state is guarded by errorLock_.
    gst_bus_set_sync_handler(bus, &FilterGraph::OnBusMessage, this, nullptr);
    gst_object_unref(bus);
}

FilterGraph::~FilterGraph()
{
    // The pipeline goes to NULL before filters are removed, so no streaming thread is still inside
    // an element being taken out.
    StopPipeline();
    while (!filters_.empty())
        RemoveFilter(filters_.back().Get());
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
}

GstBusSyncReply FilterGraph::OnBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    auto* self = static_cast<FilterGraph*>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        std::lock_guard<std::mutex> guard(self->errorLock_);
        // Only the first error since the last Run is kept; later ones are dropped until Run clears
        // error_.
        if (self->error_.empty())
            self->error_ = error ? error->message : "error";
        if (error)
            g_error_free(error);
        // A failing source posts more than one error (the element, then its streaming loop):
        // the listener hears of the first only.
        if (!self->sourceFailed_ && FromSourceFilter(GST_MESSAGE_SRC(message), self->pipeline_)) {
            self->sourceFailed_ = true;
            if (self->sourceErrorListener_)
                self->sourceErrorListener_();
        }
    }
    // Nobody reads the bus: every message is dealt with here, so none piles up.
    return GST_BUS_DROP;
}

std::string FilterGraph::LastError()
{
    std::lock_guard<std::mutex> guard(errorLock_);
    return error_;
}

void FilterGraph::SetSourceErrorListener(std::function<void()> listener)
{
    // Swapped under the lock the bus handler calls it under, so an old listener is never
    // called after this returns.
    std::lock_guard<std::mutex> guard(errorLock_);
    sourceErrorListener_ = std::move(listener);
}

bool FilterGraph::SourceFailed()
{
    std::lock_guard<std::mutex> guard(errorLock_);
    return sourceFailed_;
}

HRESULT FilterGraph::QueryInterface(REFIID iid, void** out)
{
    // IVideoWindow is served by the first added filter that exposes it; every other interface goes
    // to the base object.
    if (iid != IID_IVideoWindow)
        return Object::QueryInterface(iid, out);
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    for (const auto& filter : filters_)
        if (SUCCEEDED(filter->QueryInterface(IID_IVideoWindow, out)))
            return S_OK;
    return E_NOINTERFACE;
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCOLESTR name)
{
    Filter* impl = FilterOf(filter);
    if (impl == nullptr)
        return E_POINTER;
    // A filter already in any graph, this one included, is refused.
    if (impl->Graph() != nullptr)
        return VFW_E_DUPLICATE_NAME;
    std::u16string chosen;
    if (name != nullptr && name[0] != 0) {
        chosen = name;
        ComPtr<IBaseFilter> existing;
        if (SUCCEEDED(FindFilterByName(name, existing.Put())))
            return VFW_E_DUPLICATE_NAME;
    } else {
        do {
            // Generated names count up and skip taken ones: if "Filter 1" was given explicitly,
            // the next unnamed filter becomes "Filter 2".
            chosen = u"Filter " + ToUtf16(std::to_string(++unnamed_));
        } while ([&] {
            ComPtr<IBaseFilter> existing;
            return SUCCEEDED(FindFilterByName(chosen.c_str(), existing.Put()));
        }());
    }
    // The bin takes its own reference to the element; filters_ holds the COM reference.
    if (!gst_bin_add(GST_BIN(pipeline_), impl->Element()))
        return E_FAIL;
    impl->Attach(this, chosen);
    filters_.push_back(ComPtr<IBaseFilter>::Share(filter));
    return S_OK;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter)
{
    Filter* impl = FilterOf(filter);
    if (impl == nullptr || impl->Graph() != this)
        return VFW_E_NOT_FOUND;
    // Holds the filter alive until return, since erasing it from filters_ may drop the last other
    // reference.
    ComPtr<IBaseFilter> keep = ComPtr<IBaseFilter>::Share(filter);
    for (const auto& pin : impl->Pins())
        if (pin->Peer())
            Disconnect(pin.get());
    // Locked state keeps the pipeline from changing this element's state while it is brought to
    // NULL and taken out of the bin.
    gst_element_set_locked_state(impl->Element(), TRUE);
    gst_element_set_state(impl->Element(), GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_), impl->Element());
    gst_element_set_locked_state(impl->Element(), FALSE);
    impl->Detach();
    for (auto it = filters_.begin(); it != filters_.end(); ++it) {
        if (it->Get() == filter) {
            filters_.erase(it);
            break;
        }
    }
    return S_OK;
}

HRESULT FilterGraph::FindFilterByName(LPCOLESTR name, IBaseFilter** filter)
{
    if (name == nullptr || filter == nullptr)
        return E_POINTER;
    *filter = nullptr;
    for (const auto& f : filters_) {
        // Names compare exactly as UTF-16; the first match is returned with a new reference.
        if (FilterOf(f.Get())->Name() == name)
            return f.CopyTo(filter);
    }
    return VFW_E_NOT_FOUND;
}

HRESULT FilterGraph::ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type)
{
    Pin* out = PinOf(output);
    Pin* in = PinOf(input);
    if (out == nullptr || in == nullptr)
        return E_POINTER;
    if (out->Direction() != PINDIR_OUTPUT || in->Direction() != PINDIR_INPUT)
        return VFW_E_CANNOT_CONNECT;
    if (out->Peer() || in->Peer())
        return VFW_E_ALREADY_CONNECTED;
    if (out->Owner()->Graph() != this || in->Owner()->Graph() != this)
        return VFW_E_NOT_IN_GRAPH;
    if (out->Owner() == in->Owner())
        return VFW_E_CANNOT_CONNECT;

    // PrepareInput may change the input side before caps are queried; each failure below undoes it
    // with OnDisconnected(in).
    HRESULT hr = in->Owner()->PrepareInput(in, out);
    if (FAILED(hr))
        return hr;

    // The type of the connection is fixed now, as far as both sides can already tell.
    GstCaps* offered = gst_pad_query_caps(out->Pad(), nullptr);
    GstCaps* accepted = gst_pad_query_caps(in->Pad(), nullptr);
    GstCaps* common = gst_caps_intersect(offered, accepted);
    gst_caps_unref(offered);
    gst_caps_unref(accepted);
    // A requested major type is only compared with the output pin's major type; subtype and format
    // fields are not checked.
    if (type != nullptr && type->majortype != GUID_NULL && type->majortype != out->MajorType()) {
        gst_caps_unref(common);
        in->Owner()->OnDisconnected(in);
        return VFW_E_NO_ACCEPTABLE_TYPES;
    }
    if (gst_caps_is_empty(common)) {
        gst_caps_unref(common);
        in->Owner()->OnDisconnected(in);
        return VFW_E_NO_ACCEPTABLE_TYPES;
    }
    // Narrows the common caps through ChooseFormat, passed 320, 240 and 30; the result may be
    // null, which SetPeer receives as is.
    GstCaps* fixed = ChooseFormat(common, 320, 240, 30);
    gst_caps_unref(common);

    if (GST_PAD_LINK_FAILED(gst_pad_link(out->Pad(), in->Pad()))) {
        if (fixed)
            gst_caps_unref(fixed);
        in->Owner()->OnDisconnected(in);
        return VFW_E_CANNOT_CONNECT;
    }
    out->SetPeer(in, fixed);
    in->SetPeer(out, fixed);
    if (fixed)
        gst_caps_unref(fixed);
    out->Owner()->OnConnected(out);
    in->Owner()->OnConnected(in);
    // Elements linked while running are brought up to the pipeline's state, input first so it is
    // ready before data arrives.
    if (running_) {
        gst_element_sync_state_with_parent(in->Owner()->Element());
        gst_element_sync_state_with_parent(out->Owner()->Element());
    }
    return S_OK;
}

HRESULT FilterGraph::Unlink(Pin* output)
{
    Pin* input = output->Peer();
    auto unlink = [output, input] { gst_pad_unlink(output->Pad(), input->Pad()); };
    // While running, unlinking waits for the output pad to be idle so no buffer is cut off
    // mid-push; WhenIdle blocks until then or for five seconds.
    if (running_)
        WhenIdle(output->Pad(), unlink);
    else
        unlink();
    output->SetPeer(nullptr, nullptr);
    input->SetPeer(nullptr, nullptr);
    output->Owner()->OnDisconnected(output);
    input->Owner()->OnDisconnected(input);
    return S_OK;
}

HRESULT FilterGraph::Disconnect(IPin* pin)
{
    Pin* p = PinOf(pin);
    if (p == nullptr)
        return E_POINTER;
    if (p->Peer() == nullptr)
        return S_FALSE;
    // A link is always undone from its output side, whichever pin was passed.
    return Unlink(p->Direction() == PINDIR_OUTPUT ? p : p->Peer());
}

HRESULT FilterGraph::Connect(IPin* output, IPin* input)
{
    HRESULT hr = ConnectDirect(output, input, nullptr);
    // Only type or link refusals try a converter; any other result, success included, is returned
    // as is.
    if (hr != VFW_E_NO_ACCEPTABLE_TYPES && hr != VFW_E_CANNOT_CONNECT)
        return hr;
    // The two sides disagree: put a converter between them.
    Pin* out = PinOf(output);
    bool audio = out && out->MajorType() == MEDIATYPE_Audio;
    ComPtr<IBaseFilter> converter;
    HRESULT made = CreateConverterFilter(audio, converter.Put());
    // If the converter cannot be made or joined, the caller sees the original refusal, not the
    // converter's error.
    if (FAILED(made))
        return hr;
    if (FAILED(AddFilter(converter.Get(), nullptr)))
        return hr;
    ComPtr<IPin> convIn, convOut;
    converter->FindPin(u"Input", convIn.Put());
    converter->FindPin(u"Output", convOut.Put());
    HRESULT first = ConnectDirect(output, convIn.Get(), nullptr);
    // The second leg runs only if the first succeeded; either failure removes the converter, which
    // also unlinks a first leg that did connect.
    HRESULT second = SUCCEEDED(first) ? ConnectDirect(convOut.Get(), input, nullptr) : first;
    if (FAILED(second)) {
        RemoveFilter(converter.Get());
        return hr;
    }
    return S_OK;
}

void FilterGraph::ApplyGates()
{
    // Picture recording means some connected video capture pin has an open gate.
    bool pictureRecording = false;
    for (const auto& f : filters_)
        for (const auto& pin : FilterOf(f.Get())->Pins())
            if (IsVideoCapture(pin.get()) && pin->GetGate() && !pin->GetGate()->blocked && pin->Peer())
                pictureRecording = true;
    for (const auto& f : filters_) {
        for (const auto& pin : FilterOf(f.Get())->Pins()) {
            Gate* gate = pin->GetGate();
            if (gate == nullptr)
                continue;
            // Blocked audio during picture recording is muted instead of dropped, so audio keeps
            // flowing: blocked audio gives drop off, mute on; blocked video gives drop on; an open
            // gate gives both off.
            bool silence = gate->audio && gate->blocked && pictureRecording;
            g_object_set(gate->valve, "drop", gate->blocked && !silence ? TRUE : FALSE, nullptr);
            if (gate->volume)
                g_object_set(gate->volume, "mute", silence ? TRUE : FALSE, nullptr);
        }
    }
}

HRESULT FilterGraph::Run()
{
    if (running_)
        return S_OK;
    {
        std::lock_guard<std::mutex> guard(errorLock_);
        // Error state is reset so LastError and SourceFailed report only this run, and the
        // listener can fire once again.
        error_.clear();
        sourceFailed_ = false;
    }
    for (const auto& f : filters_) {
        HRESULT hr = FilterOf(f.Get())->BeforeRun();
        if (FAILED(hr)) {
            // AfterStop goes to every filter, including those whose BeforeRun was never reached.
            for (const auto& g : filters_)
                FilterOf(g.Get())->AfterStop();
            return hr;
        }
    }
    ApplyGates();
    GstStateChangeReturn change = gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    if (change != GST_STATE_CHANGE_FAILURE)
        change = gst_element_get_state(pipeline_, nullptr, nullptr, kStateTimeout);
    // ASYNC after the timed wait means PLAYING was not reached within kStateTimeout, reported as
    // VFW_E_TIMEOUT; the pipeline is returned to NULL either way.
    if (change == GST_STATE_CHANGE_FAILURE || change == GST_STATE_CHANGE_ASYNC) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        for (const auto& f : filters_)
            FilterOf(f.Get())->AfterStop();
        return change == GST_STATE_CHANGE_ASYNC ? VFW_E_TIMEOUT : E_FAIL;
    }
    running_ = true;
    return S_OK;
}

void FilterGraph::StopPipeline()
{
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_element_get_state(pipeline_, nullptr, nullptr, kStateTimeout);
}

HRESULT FilterGraph::Stop()
{
    if (!running_)
        return S_OK;
    // Finalise what is being recorded: end-of-stream goes down every capture path (behind its
    // gate, so compressors drain) and is awaited where the file is written.
    bool recording = false;
    for (const auto& f : filters_)
        recording = recording || FilterOf(f.Get())->WroteData();
    if (recording) {
        for (const auto& f : filters_)
            for (const auto& pin : FilterOf(f.Get())->Pins())
                if (pin->Category() == PIN_CATEGORY_CAPTURE && pin->Direction() == PINDIR_OUTPUT &&
                    pin->Peer())
                    if (GstPad* pad = FilterOf(f.Get())->EndOfStreamPad(pin.get())) {
                        gst_pad_send_event(pad, gst_event_new_eos());
                        gst_object_unref(pad);
                    }
        gint64 deadline = g_get_monotonic_time() + kEndOfStreamTimeoutUs;
        for (const auto& f : filters_) {
            Filter* impl = FilterOf(f.Get());
            // A filter that misses the deadline only logs a warning; Stop still tears down and
            // returns S_OK.
            if (impl->WroteData() && !impl->WaitEndOfStream(deadline))
                g_warning("capture file not finalised within the timeout");
        }
    }
    StopPipeline();
    // running_ is cleared only after NULL is reached, so Unlink until then still goes through
    // WhenIdle.
    running_ = false;
    for (const auto& f : filters_)
        FilterOf(f.Get())->AfterStop();
    return S_OK;
}

HRESULT FilterGraph::GetState(LONG, FILTER_STATE* state)
{
    if (state == nullptr)
        return E_POINTER;
    *state = running_ ? State_Running : State_Stopped;
    return S_OK;
}

HRESULT SetSourceErrorListener(IGraphBuilder* graph, std::function<void()> listener)
{
    // Null for a graph builder that is not a FilterGraph, giving E_INVALIDARG.
    FilterGraph* impl = ImplOf<FilterGraph>(graph);
    if (impl == nullptr)
        return E_INVALIDARG;
    impl->SetSourceErrorListener(std::move(listener));
    return S_OK;
}

bool SourceFailed(IGraphBuilder* graph)
{
    FilterGraph* impl = ImplOf<FilterGraph>(graph);
    // A graph that is not a FilterGraph reads as not failed.
    return impl != nullptr && impl->SourceFailed();
}

}  // namespace zoraz::media
