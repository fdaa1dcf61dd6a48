// Filters in the middle and at the end of a capture path: compressors, converters, the AVI
// multiplexer and the file writer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/com/taskmem.h"
#include "platform/media/filter_graph.h"
#include "platform/media/filters.h"
#include "platform/media/make_filter.h"
#include "platform/media/media.h"

namespace zoraz::media {
namespace {

// Encoder settings that keep an encoder up with a live picture.
struct EncoderTweak {
    const char* factory;
    const char* property;
    int value;
};
// An entry applies only when the encoder's factory name matches and the element has that property.
// The value is set through its string form, for example "8" for cpu-used.
constexpr EncoderTweak kEncoderTweaks[] = {
    {"vp8enc", "deadline", 1},
    {"vp8enc", "cpu-used", 8},
    {"x264enc", "speed-preset", 1},
    {"x264enc", "tune", 4},
};

// A filter made of a chain of elements with an "Input" and an "Output" pin.
class ChainFilter final : public FilterObject<ChainFilter> {
public:
    explicit ChainFilter(GstElement* bin) : FilterObject(bin) {}

    // Every element is checked for null before any is added, so a missing element leaves the bin
    // untouched. A failed link after that returns E_FAIL, with the elements already owned by the
    // bin.
    HRESULT Build(std::initializer_list<GstElement*> chain, const GUID& major)
    {
        GstElement* first = nullptr;
        GstElement* last = nullptr;
        for (GstElement* e : chain) {
            if (e == nullptr)
                return E_FAIL;
        }
        // Each element is linked to the one before it, so {convert, encoder} becomes convert →
        // encoder. With a single element, first and last are the same.
        for (GstElement* e : chain) {
            gst_bin_add(GST_BIN(Element()), e);
            if (last && !gst_element_link(last, e))
                return E_FAIL;
            first = first ? first : e;
            last = e;
        }
        // The chain's outer pads are the sink of the first element and the src of the last,
        // exposed through ghost pads as the two pins.
        GstPad* in = gst_element_get_static_pad(first, "sink");
        GstPad* out = gst_element_get_static_pad(last, "src");
        AddPin(u"Input", PINDIR_INPUT, GUID_NULL, major, AddGhostPad(Element(), "input", in));
        AddPin(u"Output", PINDIR_OUTPUT, GUID_NULL, major, AddGhostPad(Element(), "output", out));
        gst_object_unref(in);
        gst_object_unref(out);
        return S_OK;
    }

private:
    ~ChainFilter() override = default;
};

// Takes ownership of every non-null element in chain whatever the outcome. *filter is set only on
// success.
HRESULT MakeChain(std::initializer_list<GstElement*> chain, const GUID& major, IBaseFilter** filter)
{
    if (filter == nullptr)
        return E_POINTER;
    *filter = nullptr;
    ComPtr<ChainFilter> made = ChainFilter::Make(gst_bin_new(nullptr));
    // The elements are still floating here, so ref_sink followed by unref releases each one.
    if (!made) {
        for (GstElement* e : chain)
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return E_OUTOFMEMORY;
    }
    // Elements not yet in the bin are released here on failure.
    for (GstElement* e : chain)
        if (e == nullptr) {
            for (GstElement* other : chain)
                if (other)
                    gst_object_unref(gst_object_ref_sink(other));
            return E_FAIL;
        }
    HRESULT hr = made->Build(chain, major);
    // When Build fails, the elements are already in the filter's bin and are released with it.
    if (FAILED(hr))
        return hr;
    *filter = made.Detach();
    return S_OK;
}

// --- AVI multiplexer ------------------------------------------------------------------------

class AviMuxFilter final : public FilterObject<AviMuxFilter> {
public:
    explicit AviMuxFilter(GstElement* bin) : FilterObject(bin) {}

    HRESULT Build()
    {
        // The output pin is added first and inputs are appended after it, so the last pin is
        // always the newest input.
        mux_ = MakeElement("avimux");
        if (mux_ == nullptr)
            return E_FAIL;
        gst_bin_add(GST_BIN(Element()), mux_);
        GstPad* src = gst_element_get_static_pad(mux_, "src");
        AddPin(u"Output", PINDIR_OUTPUT, GUID_NULL, MEDIATYPE_Stream, AddGhostPad(Element(), "output", src));
        gst_object_unref(src);
        // The filter starts with one free input; more appear as inputs connect.
        AddFreeInput();
        return S_OK;
    }

    // The multiplexer's own pad is requested when a stream arrives, by the stream's type.
    HRESULT PrepareInput(Pin* input, Pin* upstream) override
    {
        GstPad* ghost = input->Pad();
        // A ghost that already points at a multiplexer pad needs nothing more. The reference from
        // get_target is dropped at once.
        GstPad* target = gst_ghost_pad_get_target(GST_GHOST_PAD(ghost));
        if (target) {
            gst_object_unref(target);
            return S_OK;
        }
        // Any major type other than audio gets a video pad.
        const char* templateName = upstream->MajorType() == MEDIATYPE_Audio ? "audio_%u" : "video_%u";
        GstPad* request = gst_element_request_pad_simple(mux_, templateName);
        if (request == nullptr)
            return VFW_E_CANNOT_CONNECT;
        gst_ghost_pad_set_target(GST_GHOST_PAD(ghost), request);
        gst_object_unref(request);
        return S_OK;
    }

    void OnConnected(Pin* pin) override
    {
        // Connecting the newest input adds another one, so one unconnected input always stays
        // free. For example, after Input 01 connects, Input 02 appears.
        if (pin->Direction() == PINDIR_INPUT && pin == Pins().back().get())
            AddFreeInput();
    }

    // Every run writes a new file through a new multiplexer with exactly the streams that are
    // connected now: the multiplexer takes no stream once it has started, and would wait
    // forever for one that left.
    HRESULT BeforeRun() override
    {
        GstElement* fresh = MakeElement("avimux");
        if (fresh == nullptr)
            return E_FAIL;
        // All ghosts are detached first, so none still points at the old multiplexer's pads when
        // it is shut down and removed from the bin.
        for (const auto& pin : Pins())
            gst_ghost_pad_set_target(GST_GHOST_PAD(pin->Pad()), nullptr);
        gst_element_set_state(mux_, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(Element()), mux_);
        mux_ = fresh;
        gst_bin_add(GST_BIN(Element()), mux_);
        GstPad* src = gst_element_get_static_pad(mux_, "src");
        // Inputs with a peer get a fresh request pad, since every target was cleared above. Free
        // inputs stay without a target.
        for (const auto& pin : Pins()) {
            if (pin->Direction() == PINDIR_OUTPUT) {
                gst_ghost_pad_set_target(GST_GHOST_PAD(pin->Pad()), src);
            } else if (pin->Peer() && FAILED(PrepareInput(pin.get(), pin->Peer()))) {
                gst_object_unref(src);
                return VFW_E_CANNOT_CONNECT;
            }
        }
        gst_object_unref(src);
        return S_OK;
    }

private:
    ~AviMuxFilter() override = default;

    void AddFreeInput()
    {
        ++inputs_;
        char name[32];
        // Names count up from 01: the third input is input03 in the bin and "Input 03" as a pin.
        std::snprintf(name, sizeof name, "input%02d", inputs_);
        GstPad* ghost = gst_ghost_pad_new_no_target(name, GST_PAD_SINK);
        // A pad added to an element that is already past NULL gets no activation from a state
        // change, so it is activated here.
        if (GST_STATE(Element()) > GST_STATE_NULL)
            gst_pad_set_active(ghost, TRUE);
        gst_element_add_pad(Element(), ghost);
        std::snprintf(name, sizeof name, "Input %02d", inputs_);
        AddPin(ToUtf16(name), PINDIR_INPUT, GUID_NULL, MEDIATYPE_Stream, ghost);
    }

    GstElement* mux_ = nullptr;
    int inputs_ = 0;
};

// --- File writer ----------------------------------------------------------------------------

// Writes what it receives into a file that is opened without truncation, so a preallocated
// file keeps its reserved space. Keeps track of how far the data reaches, so that a stale tail
// beyond it can be told apart from the recording.
class FileWriterFilter final : public FilterObject<FileWriterFilter, IFileSinkFilter> {
public:
    explicit FileWriterFilter(GstElement* bin) : FilterObject(bin) {}

    HRESULT Build()
    {
        sink_ = MakeElement("fdsink");
        if (sink_ == nullptr)
            return E_FAIL;
        // With sync and async off, buffers are written as they arrive, without waiting for the
        // clock or for preroll.
        g_object_set(sink_, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(Element()), sink_);
        GstPad* pad = gst_element_get_static_pad(sink_, "sink");
        // The probe sees buffers and downstream events on their way into fdsink. This is how
        // position_, extent_ and the end of stream are tracked.
        gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                          &FileWriterFilter::OnData, this, nullptr);
        AddPin(u"Input", PINDIR_INPUT, GUID_NULL, MEDIATYPE_Stream, AddGhostPad(Element(), "input", pad));
        gst_object_unref(pad);
        return S_OK;
    }

    HRESULT SetFileName(LPCOLESTR path, const AM_MEDIA_TYPE*) override
    {
        if (path == nullptr)
            return E_POINTER;
        // Only the path is stored; the file is opened in BeforeRun.
        path_ = ToUtf8(path);
        return S_OK;
    }

    HRESULT GetCurFile(LPOLESTR* path, AM_MEDIA_TYPE* type) override
    {
        if (path == nullptr)
            return E_POINTER;
        *path = CoTaskStrDup16(ToUtf16(path_));
        // The type is always returned empty.
        if (type)
            *type = AM_MEDIA_TYPE{};
        return *path ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT BeforeRun() override
    {
        // A file left open by an earlier run is closed before the next one is opened. Without a
        // path the run cannot start.
        CloseFile();
        if (path_.empty())
            return E_FAIL;
        // With no O_TRUNC, existing bytes beyond what this run writes stay in place, and AfterStop
        // accounts for them.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0)
            return HResultFromErrno(errno);
        g_object_set(sink_, "fd", fd_, nullptr);
        // The counters are reset under the lock because the probe updates them on the streaming
        // thread.
        std::lock_guard<std::mutex> guard(lock_);
        position_ = 0;
        extent_ = 0;
        wrote_ = false;
        ended_ = false;
        return S_OK;
    }

    void AfterStop() override
    {
        if (fd_ < 0)
            return;
        // A recording shorter than what the file held before leaves old bytes behind its end;
        // zeroing the next chunk header marks where the recording stops.
        struct stat st {};
        // Suppose the file holds 50,000 bytes and the recording reaches 30,000: it gets 12 zero
        // bytes at offset 30,000. A file of 30,005 bytes gets only 5, so the file never grows.
        // Nothing is written when no data came.
        if (wrote_ && fstat(fd_, &st) == 0 && static_cast<guint64>(st.st_size) > extent_) {
            char zeros[12] = {};
            size_t n = std::min<guint64>(sizeof zeros, st.st_size - extent_);
            if (::pwrite(fd_, zeros, n, static_cast<off_t>(extent_)) < 0)
                g_warning("cannot mark the end of the recording: %s", std::strerror(errno));
        }
        CloseFile();
    }

    bool WroteData() const override
    {
        std::lock_guard<std::mutex> guard(lock_);
        return wrote_;
    }

    bool WaitEndOfStream(gint64 deadline) override
    {
        std::unique_lock<std::mutex> guard(lock_);
        // deadline is on the g_get_monotonic_time clock, in microseconds. A deadline already past
        // waits zero time and just reports ended_.
        gint64 remaining = std::max<gint64>(0, deadline - g_get_monotonic_time());
        // The predicate makes spurious wakeups harmless, and the call returns true at once if end
        // of stream was already seen.
        return ended_cv_.wait_for(guard, std::chrono::microseconds(remaining), [&] { return ended_; });
    }

private:
    ~FileWriterFilter() override { CloseFile(); }
    static GstPadProbeReturn OnData(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        auto* self = static_cast<FileWriterFilter*>(data);
        std::lock_guard<std::mutex> guard(self->lock_);
        if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
            GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            // position_ follows the write offset and extent_ the furthest byte reached. After
            // 1,000 bytes, a byte segment starting at 0 followed by 200 more bytes leaves
            // position_ at 200 and extent_ at 1,000.
            self->position_ += gst_buffer_get_size(buffer);
            self->extent_ = std::max(self->extent_, self->position_);
            self->wrote_ = true;
        } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info)) {
            if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
                const GstSegment* segment = nullptr;
                gst_event_parse_segment(event, &segment);
                // Only byte-format segments move the write offset; other formats leave it
                // unchanged.
                if (segment->format == GST_FORMAT_BYTES)
                    self->position_ = segment->start;
            } else if (GST_EVENT_TYPE(event) == GST_EVENT_EOS) {
                self->ended_ = true;
                // Wakes every thread waiting in WaitEndOfStream.
                self->ended_cv_.notify_all();
            }
        }
        return GST_PAD_PROBE_OK;
    }

    void CloseFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    GstElement* sink_ = nullptr;
    std::string path_;
    int fd_ = -1;
    mutable std::mutex lock_;
    std::condition_variable ended_cv_;
    guint64 position_ = 0;
    // End offset of the furthest byte written this run; a seek back never lowers it.
    guint64 extent_ = 0;
    bool wrote_ = false;
    bool ended_ = false;
};

}  // namespace

HRESULT CreateCompressorFilter(GstElementFactory* factory, bool audio, IBaseFilter** filter)
{
    // A null encoder is not handled here: MakeChain sees the null entry, releases the other
    // elements and returns E_FAIL.
    GstElement* encoder = gst_element_factory_create(factory, nullptr);
    if (encoder) {
        const char* name = GST_OBJECT_NAME(factory);
        for (const auto& tweak : kEncoderTweaks)
            if (std::strcmp(tweak.factory, name) == 0 &&
                g_object_class_find_property(G_OBJECT_GET_CLASS(encoder), tweak.property))
                gst_util_set_object_arg(G_OBJECT(encoder), tweak.property, std::to_string(tweak.value).c_str());
    }
    // Audio passes through convert and resample before the encoder, while video passes only
    // through convert.
    if (audio)
        return MakeChain({MakeElement("audioconvert"), MakeElement("audioresample"), encoder},
                         MEDIATYPE_Audio, filter);
    return MakeChain({MakeElement("videoconvert"), encoder}, MEDIATYPE_Video, filter);
}

HRESULT CreateConverterFilter(bool audio, IBaseFilter** filter)
{
    if (audio)
        return MakeChain({MakeElement("audioconvert"), MakeElement("audioresample")}, MEDIATYPE_Audio, filter);
    return MakeChain({MakeElement("videoconvert")}, MEDIATYPE_Video, filter);
}

HRESULT CreateAviMuxFilter(IBaseFilter** filter) { return MakeFilter<AviMuxFilter>(filter); }
HRESULT CreateFileWriterFilter(IBaseFilter** filter) { return MakeFilter<FileWriterFilter>(filter); }

}  // namespace zoraz::media
