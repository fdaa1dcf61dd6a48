// The video renderer: a converter and an application sink whose frames the video window (a
// surface inside the owner, made by the video window library) paints.
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QObject>

#include "platform/media/filter_graph.h"
#include "platform/media/filters.h"
#include "platform/media/frame_slot.h"
#include "platform/media/make_filter.h"
#include "platform/media/video_window.h"

namespace zoraz::media {
namespace {

// Stored by SetVideoSurfaceMaker and read by put_Owner. While it is null, no surface can be made.
std::atomic<VideoSurfaceMaker> g_surfaceMaker{nullptr};

class VideoRendererFilter final : public FilterObject<VideoRendererFilter, IVideoWindow> {
public:
    // The slot is shared with the appsink callback and the queued UI calls, so it outlives the
    // filter while either one holds it. The context object is the target those calls run on, in
    // the thread that made it.
    explicit VideoRendererFilter(GstElement* bin) : FilterObject(bin), slot_(std::make_shared<FrameSlot>())
    {
        slot_->context = new QObject();
    }

private:
    ~VideoRendererFilter() override
    {
        // Streaming stops before the slot's context goes, so no hand-over is left half-made.
        gst_element_set_state(Element(), GST_STATE_NULL);
        // The surface is dropped now, and the context is deleted through its event loop. A null
        // context stops DeliverFrame from queuing any more calls.
        slot_->surface.reset();
        slot_->context->deleteLater();
        slot_->context = nullptr;
    }

public:

    HRESULT Build()
    {
        GstElement* convert = MakeElement("videoconvert");
        GstElement* sink = MakeElement("appsink");
        if (!convert || !sink)
            return E_FAIL;
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
        // max-buffers 1 with drop keeps only the newest frame, and sync off shows frames as they
        // arrive. BGRx matches the byte order of QImage::Format_RGB32 on a little-endian machine.
        g_object_set(sink, "caps", caps, "max-buffers", 1, "drop", TRUE, "sync", FALSE, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &VideoRendererFilter::OnSample;
        // The callback gets its own heap-held shared_ptr copy, which the destroy notify frees when
        // the sink drops the callbacks.
        auto* holder = new std::shared_ptr<FrameSlot>(slot_);
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, holder,
                                   [](gpointer data) { delete static_cast<std::shared_ptr<FrameSlot>*>(data); });
        gst_bin_add_many(GST_BIN(Element()), convert, sink, nullptr);
        if (!gst_element_link(convert, sink))
            return E_FAIL;
        GstPad* pad = gst_element_get_static_pad(convert, "sink");
        AddPin(u"Input", PINDIR_INPUT, GUID_NULL, MEDIATYPE_Video, AddGhostPad(Element(), "input", pad));
        gst_object_unref(pad);
        return S_OK;
    }

    // --- IVideoWindow -----------------------------------------------------------------------

    HRESULT put_Owner(HWND owner) override
    {
        // A null owner hides the picture and drops the surface. The stored position, visibility
        // and drain remain for the next owner.
        if (owner == nullptr) {
            owner_ = nullptr;
            slot_->shown = false;
            slot_->surface.reset();
            return S_OK;
        }
        // An existing surface moves to the new owner. Otherwise a new one is made, which fails
        // when no maker has been set.
        if (slot_->surface) {
            slot_->surface->SetOwner(owner);
        } else {
            VideoSurfaceMaker maker = g_surfaceMaker.load();
            if (maker == nullptr)
                return E_FAIL;  // a program without the video window library has no windows
            slot_->surface = maker(owner);
        }
        owner_ = owner;
        slot_->shown = true;
        // Settings made before an owner existed are applied here, for example the default 320×240
        // size.
        slot_->surface->SetGeometry(left_, top_, width_, height_);
        slot_->surface->SetInputTransparent(drain_ != nullptr);
        slot_->surface->SetVisible(visible_);
        return S_OK;
    }

    HRESULT get_Owner(HWND* owner) override
    {
        if (owner == nullptr)
            return E_POINTER;
        *owner = owner_;
        return S_OK;
    }

    HRESULT put_Visible(LONG visible) override
    {
        visible_ = visible != 0;
        if (slot_->surface)
            slot_->surface->SetVisible(visible_);
        return S_OK;
    }

    HRESULT get_Visible(LONG* visible) override
    {
        if (visible == nullptr)
            return E_POINTER;
        *visible = visible_ ? -1 : 0;
        return S_OK;
    }

    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override
    {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
        if (slot_->surface)
            slot_->surface->SetGeometry(left, top, width, height);
        return S_OK;
    }

    HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        *left = left_;
        *top = top_;
        *width = width_;
        *height = height_;
        return S_OK;
    }

    // Input over the picture reaches the drain (the owner) because the picture takes none.
    HRESULT put_MessageDrain(HWND drain) override
    {
        drain_ = drain;
        if (slot_->surface)
            slot_->surface->SetInputTransparent(drain != nullptr);
        return S_OK;
    }

    HRESULT get_WindowStyle(LONG* style) override
    {
        if (style == nullptr)
            return E_POINTER;
        *style = style_ | (visible_ ? WS_VISIBLE : 0);
        return S_OK;
    }

    HRESULT put_WindowStyle(LONG style) override
    {
        // The style is only stored; it changes nothing on the surface.
        style_ = style;
        return S_OK;
    }

private:
    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data)
    {
        auto& slot = *static_cast<std::shared_ptr<FrameSlot>*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (sample == nullptr)
            return GST_FLOW_OK;
        // Without an owner, frames are only counted, not converted.
        if (!slot->shown) {
            slot->frames++;
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        GstVideoInfo info;
        GstVideoFrame frame;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            // The QImage only wraps the mapped plane, so it is copied before the unmap. A frame
            // whose caps or mapping fail is dropped without being counted.
            QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                         GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                         GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
            DeliverFrame(slot, image.copy());
            gst_video_frame_unmap(&frame);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    std::shared_ptr<FrameSlot> slot_;
    HWND owner_ = nullptr;
    HWND drain_ = nullptr;
    bool visible_ = false;
    LONG left_ = 0, top_ = 0, width_ = 320, height_ = 240;
    LONG style_ = WS_CHILD;
};

}  // namespace

void SetVideoSurfaceMaker(VideoSurfaceMaker maker) { g_surfaceMaker.store(maker); }

void DeliverFrame(const std::shared_ptr<FrameSlot>& slot, QImage frame)
{
    {
        // The slot keeps only the newest frame, replaced under its lock.
        std::lock_guard<std::mutex> guard(slot->lock);
        slot->latest = std::move(frame);
    }
    slot->frames++;
    // One hand-over at a time: a UI thread that falls behind sees only the newest frame.
    if (slot->pending.exchange(true) || slot->context == nullptr)
        return;
    // The queued call runs on the context's thread and holds its own slot reference, so the slot
    // lives until the call has run.
    QMetaObject::invokeMethod(
        slot->context,
        [slot] {
            // Clearing pending before reading means a frame stored after the read queues a new
            // hand-over instead of being lost.
            slot->pending = false;
            QImage image;
            {
                std::lock_guard<std::mutex> guard(slot->lock);
                image = slot->latest;
            }
            // If the surface was dropped in the meantime, the frame is simply not shown.
            if (slot->surface)
                slot->surface->ShowFrame(image);
        },
        Qt::QueuedConnection);
}

HRESULT CreateVideoRendererFilter(IBaseFilter** filter)
{
    return MakeFilter<VideoRendererFilter>(filter);
}

}  // namespace zoraz::media
