// Capture device filters: the camera (capture and preview paths after a tee, each behind a
// gate) and the microphone (one capture path behind a gate with a mute for silence).
#include <string>

#include "platform/media/filters.h"
#include "platform/media/filter_graph.h"
#include "platform/media/media_type_convert.h"
#include "platform/com/taskmem.h"
#include "platform/media/media.h"

namespace zoraz::media {
namespace {

inline constexpr HRESULT VFW_E_INVALIDMEDIATYPE = static_cast<HRESULT>(0x80040200);

// The formats a device offers, learnt by opening it once. Null when it cannot be opened.
GstCaps* ProbeFormats(GstElement* source)
{
    // Moving to READY opens the device without streaming, so its pad's caps list what it offers.
    // The element returns to NULL on both paths.
    if (gst_element_set_state(source, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(source, GST_STATE_NULL);
        return nullptr;
    }
    GstPad* pad = gst_element_get_static_pad(source, "src");
    GstCaps* caps = pad ? gst_pad_query_caps(pad, nullptr) : nullptr;
    if (pad)
        gst_object_unref(pad);
    gst_element_set_state(source, GST_STATE_NULL);
    // Empty or ANY caps tell nothing about the device and count as a failed probe.
    if (caps && (gst_caps_is_empty(caps) || gst_caps_is_any(caps))) {
        gst_caps_unref(caps);
        caps = nullptr;
    }
    return caps;
}

// The capsfilter keeps its own reference to the caps, so ours is dropped right after setting them.
void SetCaps(GstElement* capsfilter, const std::string& text)
{
    GstCaps* caps = gst_caps_from_string(text.c_str());
    g_object_set(capsfilter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

// The media type is allocated with CoTaskMemAlloc so the caller frees it the same way. If
// conversion fails, it is freed and *type is set to null.
HRESULT ReturnType(GstCaps* caps, AM_MEDIA_TYPE** type)
{
    if (type == nullptr)
        return E_POINTER;
    *type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (*type == nullptr)
        return E_OUTOFMEMORY;
    HRESULT hr = CapsToMediaType(caps, *type);
    if (FAILED(hr)) {
        CoTaskMemFree(*type);
        *type = nullptr;
    }
    return hr;
}

// Builds the camera pipeline: the source, an optional JPEG decode, videorate and a size-and-rate
// capsfilter, then a tee feeding a capture branch and a preview branch, each made of a queue, a
// valve and videoconvert. The format fields are shared by both config handlers and turned into
// caps by ApplyFormat.
class VideoCaptureFilter final : public FilterObject<VideoCaptureFilter> {
public:
    // capture_ and preview_ keep a back pointer to this filter and live exactly as long as it.
    explicit VideoCaptureFilter(GstElement* bin) : FilterObject(bin), capture_(this), preview_(this) {}

    HRESULT Build(GstDevice* device)
    {
        GstElement* source = gst_device_create_element(device, nullptr);
        if (source == nullptr)
            return E_FAIL;
        // ref_sink takes ownership of the floating reference so the source survives probing. That
        // reference is dropped once the bin holds the source.
        gst_object_ref_sink(source);
        deviceCaps_.reset(ProbeFormats(source));
        if (!deviceCaps_) {
            gst_object_unref(source);
            return E_FAIL;
        }
        // The chosen structure decides whether frames arrive as JPEG and seeds the size, rate and
        // raw format. A missing width or height field keeps 320 or 240.
        CapsPtr chosen(ChooseFormat(deviceCaps_.get(), 320, 240, 30));
        const GstStructure* s = gst_caps_get_structure(chosen.get(), 0);
        jpeg_ = gst_structure_has_name(s, "image/jpeg");
        gst_structure_get_int(s, "width", &width_);
        gst_structure_get_int(s, "height", &height_);
        // A missing or non-positive framerate, such as 0/1, falls back to 30/1.
        if (!gst_structure_get_fraction(s, "framerate", &fpsN_, &fpsD_) || fpsN_ <= 0) {
            fpsN_ = 30;
            fpsD_ = 1;
        }
        if (const char* format = gst_structure_get_string(s, "format"))
            rawFormat_ = format;

        GstElement* bin = Element();
        gst_bin_add(GST_BIN(bin), source);
        gst_object_unref(source);
        GstElement* last = source;
        // For a JPEG camera, a capsfilter fixes the JPEG size before jpegdec, so the camera is
        // asked for that size and its frames are decoded to raw video.
        if (jpeg_) {
            sourceCaps_ = MakeElement("capsfilter");
            GstElement* decoder = MakeElement("jpegdec");
            if (!sourceCaps_ || !decoder)
                return E_FAIL;
            gst_bin_add_many(GST_BIN(bin), sourceCaps_, decoder, nullptr);
            gst_element_link_many(last, sourceCaps_, decoder, nullptr);
            last = decoder;
        }
        GstElement* rate = MakeElement("videorate");
        // config_ follows videorate, which drops or duplicates frames to meet the rate that
        // config_ sets, so both branches share one size and rate.
        config_ = MakeElement("capsfilter");
        GstElement* tee = MakeElement("tee");
        GstElement* captureQueue = MakeElement("queue");
        captureGate_.valve = MakeElement("valve");
        GstElement* captureConvert = MakeElement("videoconvert");
        GstElement* previewQueue = MakeElement("queue");
        previewGate_.valve = MakeElement("valve");
        GstElement* previewConvert = MakeElement("videoconvert");
        previewCaps_ = MakeElement("capsfilter");
        if (!rate || !config_ || !tee || !captureQueue || !captureGate_.valve || !captureConvert ||
            !previewQueue || !previewGate_.valve || !previewConvert || !previewCaps_)
            return E_FAIL;
        // A slow branch loses frames rather than holding the camera (and the other branch) up.
        g_object_set(captureQueue, "leaky", 2, "max-size-buffers", 0, "max-size-bytes", 64u << 20,
                     "max-size-time", static_cast<guint64>(2 * GST_SECOND), nullptr);
        g_object_set(previewQueue, "leaky", 2, "max-size-buffers", 2, nullptr);
        gst_bin_add_many(GST_BIN(bin), rate, config_, tee, captureQueue, captureGate_.valve,
                         captureConvert, previewQueue, previewGate_.valve, previewConvert,
                         previewCaps_, nullptr);
        if (!gst_element_link_many(last, rate, config_, tee, nullptr) ||
            !gst_element_link_many(tee, captureQueue, captureGate_.valve, captureConvert, nullptr) ||
            !gst_element_link_many(tee, previewQueue, previewGate_.valve, previewConvert, previewCaps_,
                                   nullptr))
            return E_FAIL;
        // The preview format follows the screen depth: 32 bits gives BGRx, anything else gives
        // BGR. PreviewConfig can change it later.
        previewFormat_ = ScreenBitsPerPixel() == 32 ? "BGRx" : "BGR";
        // Called only once every capsfilter exists. sourceCaps_ stays null for non-JPEG cameras,
        // and ApplyFormat checks for that.
        ApplyFormat();

        // Each branch end is exposed on the bin through a ghost pad, and a Pin is built on top of
        // it. The references from get_static_pad are released once the ghost pads exist.
        GstPad* capturePad = gst_element_get_static_pad(captureConvert, "src");
        GstPad* previewPad = gst_element_get_static_pad(previewCaps_, "src");
        Pin* capture = AddPin(u"Capture", PINDIR_OUTPUT, PIN_CATEGORY_CAPTURE, MEDIATYPE_Video,
                              AddGhostPad(bin, "capture", capturePad));
        Pin* preview = AddPin(u"Preview", PINDIR_OUTPUT, PIN_CATEGORY_PREVIEW, MEDIATYPE_Video,
                              AddGhostPad(bin, "preview", previewPad));
        gst_object_unref(capturePad);
        gst_object_unref(previewPad);
        // The gates and config handlers are members of this filter; the pins keep only pointers to
        // them.
        captureGate_.queue = captureQueue;
        previewGate_.queue = previewQueue;
        capture->SetGate(&captureGate_);
        preview->SetGate(&previewGate_);
        capture->SetConfig(&capture_);
        preview->SetConfig(&preview_);
        return S_OK;
    }

private:
    ~VideoCaptureFilter() override = default;

    // Caps fragments appended to a type name, such as ",width=320,height=240".
    std::string Size() const
    {
        return ",width=" + std::to_string(width_) + ",height=" + std::to_string(height_);
    }
    // Gives a fragment such as ",framerate=30/1".
    std::string Rate() const
    {
        return ",framerate=" + std::to_string(fpsN_) + "/" + std::to_string(fpsD_);
    }

    // Rewrites every capsfilter from the current fields. It runs at the end of Build and after
    // each accepted SetFormat, so changes take effect on the existing elements.
    void ApplyFormat()
    {
        if (sourceCaps_)
            SetCaps(sourceCaps_, "image/jpeg" + Size());
        SetCaps(config_, "video/x-raw" + Size() + Rate());
        SetCaps(previewCaps_, "video/x-raw,format=" + previewFormat_);
    }

    // The format the capture pin gives, as far as it is known before running.
    GstCaps* CaptureCaps() const
    {
        // A raw camera reports its own format. A JPEG camera, or one with no known format, is
        // reported as I420. For example, a JPEG camera at 640x480 and 30/1 gives
        // "video/x-raw,format=I420,width=640,height=480,framerate=30/1".
        std::string format = !jpeg_ && !rawFormat_.empty() ? ",format=" + rawFormat_ : ",format=I420";
        return gst_caps_from_string(("video/x-raw" + format + Size() + Rate()).c_str());
    }

    // Handles the capture pin's format. A size or rate change reaches both branches, because both
    // follow config_.
    struct CaptureConfig final : StreamConfigHandler {
        explicit CaptureConfig(VideoCaptureFilter* f) : self(f) {}
        HRESULT SetFormat(AM_MEDIA_TYPE* type) override
        {
            if (type == nullptr)
                return E_POINTER;
            const VIDEOINFOHEADER* info = VideoInfo(*type);
            if (info == nullptr)
                return VFW_E_INVALIDMEDIATYPE;
            // A non-positive width or height keeps the current value. For example, biWidth 640 and
            // biHeight 0 with a current 320x240 ask for 640x240.
            int width = info->bmiHeader.biWidth > 0 ? info->bmiHeader.biWidth : self->width_;
            int height = info->bmiHeader.biHeight > 0 ? info->bmiHeader.biHeight : self->height_;
            std::string size = ",width=" + std::to_string(width) + ",height=" + std::to_string(height);
            // The size is accepted if the device offers it either raw or as JPEG. The rate is not
            // checked against the device.
            GstCaps* wanted = gst_caps_from_string(("video/x-raw" + size + "; image/jpeg" + size).c_str());
            bool offered = gst_caps_can_intersect(wanted, self->deviceCaps_.get());
            gst_caps_unref(wanted);
            if (!offered)
                return VFW_E_INVALIDMEDIATYPE;
            self->width_ = width;
            self->height_ = height;
            // AvgTimePerFrame is in 100-nanosecond units, and FrameRateOf turns it into the
            // fraction. A zero or negative value keeps the current rate.
            if (info->AvgTimePerFrame > 0)
                FrameRateOf(info->AvgTimePerFrame, &self->fpsN_, &self->fpsD_);
            self->ApplyFormat();
            return S_OK;
        }
        HRESULT GetFormat(AM_MEDIA_TYPE** type) override
        {
            CapsPtr caps(self->CaptureCaps());
            return ReturnType(caps.get(), type);
        }
        VideoCaptureFilter* self;
    };

    // Only the preview branch's pixel format can change. The size and rate reported by GetFormat
    // are the shared ones.
    struct PreviewConfig final : StreamConfigHandler {
        explicit PreviewConfig(VideoCaptureFilter* f) : self(f) {}
        HRESULT SetFormat(AM_MEDIA_TYPE* type) override
        {
            if (type == nullptr)
                return E_POINTER;
            // A subtype that PreviewFormatOf does not map is rejected, and nothing changes.
            const char* format = PreviewFormatOf(type->subtype);
            if (format == nullptr)
                return VFW_E_INVALIDMEDIATYPE;
            self->previewFormat_ = format;
            self->ApplyFormat();
            return S_OK;
        }
        HRESULT GetFormat(AM_MEDIA_TYPE** type) override
        {
            CapsPtr caps(gst_caps_from_string(
                ("video/x-raw,format=" + self->previewFormat_ + self->Size() + self->Rate()).c_str()));
            return ReturnType(caps.get(), type);
        }
        VideoCaptureFilter* self;
    };

    CaptureConfig capture_;
    PreviewConfig preview_;
    Gate captureGate_;
    Gate previewGate_;
    // Everything the camera offers; CaptureConfig checks requested sizes against it.
    CapsPtr deviceCaps_;
    // Non-null only for JPEG cameras.
    GstElement* sourceCaps_ = nullptr;
    GstElement* config_ = nullptr;
    GstElement* previewCaps_ = nullptr;
    bool jpeg_ = false;
    std::string rawFormat_;
    // Replaced in Build according to the screen depth.
    std::string previewFormat_ = "BGRx";
    // These start values are overwritten in Build and by CaptureConfig::SetFormat.
    int width_ = 320;
    int height_ = 240;
    int fpsN_ = 30;
    int fpsD_ = 1;
};

// Builds the microphone pipeline: the source, a queue bounded to one second, a valve and a volume
// held in the gate, then audioconvert. It has a single capture pin with a fixed format.
class AudioCaptureFilter final : public FilterObject<AudioCaptureFilter> {
public:
    explicit AudioCaptureFilter(GstElement* bin) : FilterObject(bin), config_(this) {}

    HRESULT Build(GstDevice* device)
    {
        GstElement* source = gst_device_create_element(device, nullptr);
        if (source == nullptr)
            return E_FAIL;
        gst_object_ref_sink(source);
        CapsPtr offered(ProbeFormats(source));
        if (!offered) {
            gst_object_unref(source);
            return E_FAIL;
        }
        // The format is chosen once with no size or rate preference and is only ever reported;
        // SetFormat refuses every change.
        format_.reset(ChooseFormat(offered.get(), 0, 0, 0));
        GstElement* bin = Element();
        gst_bin_add(GST_BIN(bin), source);
        gst_object_unref(source);
        GstElement* queue = MakeElement("queue");
        gate_.valve = MakeElement("valve");
        gate_.volume = MakeElement("volume");
        // Only this gate gets a volume element and the audio flag; the camera's gates leave both
        // unset.
        gate_.audio = true;
        GstElement* convert = MakeElement("audioconvert");
        if (!queue || !gate_.valve || !gate_.volume || !convert)
            return E_FAIL;
        g_object_set(queue, "leaky", 2, "max-size-time", static_cast<guint64>(GST_SECOND), nullptr);
        gst_bin_add_many(GST_BIN(bin), queue, gate_.valve, gate_.volume, convert, nullptr);
        if (!gst_element_link_many(source, queue, gate_.valve, gate_.volume, convert, nullptr))
            return E_FAIL;
        GstPad* pad = gst_element_get_static_pad(convert, "src");
        Pin* capture = AddPin(u"Capture", PINDIR_OUTPUT, PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio,
                              AddGhostPad(bin, "capture", pad));
        gst_object_unref(pad);
        gate_.queue = queue;
        capture->SetGate(&gate_);
        capture->SetConfig(&config_);
        return S_OK;
    }

private:
    ~AudioCaptureFilter() override = default;

    struct Config final : StreamConfigHandler {
        explicit Config(AudioCaptureFilter* f) : self(f) {}
        HRESULT SetFormat(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
        HRESULT GetFormat(AM_MEDIA_TYPE** type) override { return ReturnType(self->format_.get(), type); }
        AudioCaptureFilter* self;
    };

    Config config_;
    Gate gate_;
    CapsPtr format_;
};

// Wraps a new, empty bin in the filter, then builds it. On a failed Build the only reference is
// dropped, leaving *filter null and returning the error.
template <class F>
HRESULT Create(GstDevice* device, IBaseFilter** filter)
{
    if (filter == nullptr)
        return E_POINTER;
    *filter = nullptr;
    ComPtr<F> made = F::Make(gst_bin_new(nullptr));
    if (!made)
        return E_OUTOFMEMORY;
    HRESULT hr = made->Build(device);
    if (FAILED(hr))
        return hr;
    *filter = made.Detach();
    return S_OK;
}

}  // namespace

HRESULT CreateVideoCaptureFilter(GstDevice* device, IBaseFilter** filter)
{
    return Create<VideoCaptureFilter>(device, filter);
}

HRESULT CreateAudioCaptureFilter(GstDevice* device, IBaseFilter** filter)
{
    return Create<AudioCaptureFilter>(device, filter);
}

}  // namespace zoraz::media
