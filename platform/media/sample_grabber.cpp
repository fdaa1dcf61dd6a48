// The sample grabber filter: a frame tap with a per-frame callback, one-shot mode and the latest
// frame kept for whoever asks.
#include <mutex>
#include <vector>

#include "platform/media/filter_graph.h"
#include "platform/media/filters.h"
#include "platform/media/grabber_element.h"
#include "platform/media/make_filter.h"
#include "platform/media/media_type_convert.h"
#include "platform/media/sample_grabber.h"

namespace zoraz::media {
namespace {

// The frame passing the grabber, for the duration of one callback. Not counted: it lives on
// the callback's stack.
class FrameSample final : public IMediaSample {
public:
    // Holds only a borrowed pointer into the mapped frame and never frees or copies it, so the
    // bytes stay valid only while the frame is mapped during OnFrame.
    FrameSample(BYTE* data, LONG size, REFERENCE_TIME start, REFERENCE_TIME end)
        : data_(data), size_(size), start_(start), end_(end)
    {
    }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = (iid == IID_IUnknown || iid == IID_IMediaSample) ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // The sample lives on OnFrame's stack, so reference counting does nothing and a callback must
    // not keep the pointer after SampleCB returns.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetPointer(BYTE** buffer) override
    {
        if (buffer == nullptr)
            return E_POINTER;
        *buffer = data_;
        return S_OK;
    }
    LONG GetSize() override { return size_; }
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override
    {
        if (start == nullptr || end == nullptr)
            return E_POINTER;
        *start = start_;
        *end = end_;
        return S_OK;
    }
    // The whole frame is always filled, so the actual data length equals the size.
    LONG GetActualDataLength() override { return size_; }

private:
    BYTE* data_;
    LONG size_;
    REFERENCE_TIME start_;
    REFERENCE_TIME end_;
};

class SampleGrabberFilter final : public FilterObject<SampleGrabberFilter, ISampleGrabber>,
                                  private GrabberHandler {
public:
    explicit SampleGrabberFilter(GstElement* bin) : FilterObject(bin) {}

private:
    // Streaming stops first so that no OnFrame is running while the handler is detached and the
    // kept buffer is dropped. No lock is taken because nothing else can reach the object any more.
    ~SampleGrabberFilter() override
    {
        gst_element_set_state(Element(), GST_STATE_NULL);
        if (element_)
            SetGrabberHandler(element_, nullptr);
        ForgetLatest();
    }

public:

    HRESULT Build()
    {
        // The filter itself is passed as the handler, so frames passing the element arrive in
        // OnFrame.
        element_ = CreateGrabberElement(this);
        if (element_ == nullptr)
            return E_FAIL;
        gst_bin_add(GST_BIN(Element()), element_);
        GstPad* in = gst_element_get_static_pad(element_, "sink");
        GstPad* out = gst_element_get_static_pad(element_, "src");
        // Ghost pads expose the inner element's pads on the bin and the pins take the ghosts.
        // After that, the references from get_static_pad are dropped.
        AddPin(u"Input", PINDIR_INPUT, GUID_NULL, MEDIATYPE_Video, AddGhostPad(Element(), "input", in));
        AddPin(u"Output", PINDIR_OUTPUT, GUID_NULL, MEDIATYPE_Video, AddGhostPad(Element(), "output", out));
        gst_object_unref(in);
        gst_object_unref(out);
        return S_OK;
    }

    HRESULT BeforeRun() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Clearing the flag on each run lets one-shot mode take one frame per run.
        shotTaken_ = false;
        return S_OK;
    }

    // --- ISampleGrabber -----------------------------------------------------------------------

    HRESULT SetOneShot(BOOL oneShot) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        oneShot_ = oneShot != 0;
        // Switching the mode also re-arms it, so the next frame is taken.
        shotTaken_ = false;
        return S_OK;
    }

    HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override
    {
        if (type == nullptr)
            return E_POINTER;
        // Only the major type is checked: GUID_NULL or video is accepted, and any other major type
        // gives E_INVALIDARG.
        if (type->majortype != GUID_NULL && type->majortype != MEDIATYPE_Video)
            return E_INVALIDARG;
        return S_OK;
    }

    HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* type) override
    {
        if (type == nullptr)
            return E_POINTER;
        // The input pin's connection decides the type.
        return FindPinByName(u"Input")->ConnectionMediaType(type);
    }

    HRESULT SetBufferSamples(BOOL buffer) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        buffering_ = buffer != 0;
        // Turning buffering off drops the kept reference at once, so a later GetCurrentBuffer gets
        // VFW_E_WRONG_STATE.
        if (!buffering_)
            ForgetLatest();
        return S_OK;
    }

    HRESULT GetCurrentBuffer(LONG* size, BYTE* buffer) override
    {
        if (size == nullptr)
            return E_POINTER;
        std::lock_guard<std::mutex> guard(lock_);
        if (!buffering_ || latest_ == nullptr)
            return VFW_E_WRONG_STATE;
        // Size query: for a kept 640×480 frame at 4 bytes a pixel, *size becomes 1,228,800 and
        // nothing is copied.
        if (buffer == nullptr) {
            *size = latestSize_;
            return S_OK;
        }
        // For that frame, a caller buffer of 1,000,000 bytes gets E_OUTOFMEMORY and no partial
        // copy.
        if (*size < latestSize_)
            return E_OUTOFMEMORY;
        // Copying starts at the plane offset recorded in OnFrame, so bytes before plane 0 are
        // skipped. A short extract fails the call.
        gsize copied = gst_buffer_extract(latest_, latestOffset_, buffer, static_cast<gsize>(latestSize_));
        if (copied != static_cast<gsize>(latestSize_))
            return E_FAIL;
        *size = latestSize_;
        return S_OK;
    }

    HRESULT SetCallback(ISampleGrabberCB* callback, LONG which) override
    {
        // The mode is checked before the lock is taken. A null callback clears the current one.
        if (which != 0 && which != 1)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> guard(lock_);
        callback_ = ComPtr<ISampleGrabberCB>::Share(callback);
        which_ = which;
        return S_OK;
    }

private:
    // Callback and mode are copied under the lock and the callback runs outside it. A callback
    // that calls SetOneShot or SetCallback on this grabber therefore does not block on lock_, and
    // a racing SetCallback cannot drop the callback in the middle of a call.
    bool OnFrame(GstVideoFrame* frame) override
    {
        ComPtr<ISampleGrabberCB> callback;
        LONG which = 0;
        {
            std::lock_guard<std::mutex> guard(lock_);
            // In one-shot mode only the first frame since arming goes on. Later frames return
            // false at once and get no callback.
            if (oneShot_ && shotTaken_)
                return false;
            shotTaken_ = true;
            callback = callback_;
            which = which_;
        }
        auto* data = static_cast<BYTE*>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0));
        LONG size = static_cast<LONG>(GST_VIDEO_FRAME_SIZE(frame));
        GstClockTime pts = GST_BUFFER_PTS(frame->buffer);
        GstClockTime duration = GST_BUFFER_DURATION(frame->buffer);
        // GStreamer times are nanoseconds and REFERENCE_TIME counts 100 ns units. A pts of
        // 40,000,000 ns gives start 400,000, and a duration of 33,333,300 ns then gives end
        // 733,333. An unknown pts counts as 0, and an unknown duration makes end equal start.
        REFERENCE_TIME start = GST_CLOCK_TIME_IS_VALID(pts) ? static_cast<REFERENCE_TIME>(pts / 100) : 0;
        REFERENCE_TIME end = start + (GST_CLOCK_TIME_IS_VALID(duration) ? static_cast<REFERENCE_TIME>(duration / 100) : 0);
        double seconds = static_cast<double>(start) / kUnitsPerSecond;
        if (callback) {
            if (which == 0) {
                FrameSample sample(data, size, start, end);
                callback->SampleCB(seconds, &sample);
            } else {
                // Mode 1 hands over a copy whose storage ends with this block, so changes made by
                // BufferCB never reach the frame.
                std::vector<BYTE> copy(data, data + size);
                callback->BufferCB(seconds, copy.data(), size);
            }
        }
        // Keep a reference, not a copy: a picture taken every few seconds must not cost a copy
        // of every frame. The bytes are copied out only when GetCurrentBuffer asks.
        std::lock_guard<std::mutex> guard(lock_);
        // The lock is taken again only after the callback returns. A new frame releases the
        // previous reference before taking its own.
        if (buffering_) {
            ForgetLatest();
            latest_ = gst_buffer_ref(frame->buffer);
            latestOffset_ = static_cast<gsize>(frame->info.offset[0]);
            latestSize_ = size;
        }
        return true;
    }

    // Caller holds lock_ (or is the destructor).
    void ForgetLatest()
    {
        if (latest_)
            gst_buffer_unref(latest_);
        latest_ = nullptr;
    }

    GstElement* element_ = nullptr;
    std::mutex lock_;
    ComPtr<ISampleGrabberCB> callback_;
    // 0 selects SampleCB and 1 selects BufferCB; it is set together with callback_ under lock_.
    LONG which_ = 0;
    bool oneShot_ = false;
    // Set by the first frame after arming; cleared by BeforeRun and SetOneShot.
    bool shotTaken_ = false;
    bool buffering_ = false;
    GstBuffer* latest_ = nullptr;  // one reference; its bytes are not changed once passed on
    // Byte offset of plane 0 inside latest_, used by GetCurrentBuffer.
    gsize latestOffset_ = 0;
    // Frame size in bytes for the kept frame, as computed in OnFrame.
    LONG latestSize_ = 0;
};

}  // namespace

HRESULT CreateSampleGrabberFilter(IBaseFilter** filter)
{
    return MakeFilter<SampleGrabberFilter>(filter);
}

}  // namespace zoraz::media
