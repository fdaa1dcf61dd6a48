// The video renderer: a converter and an application sink whose frames the video window (a
// child widget of the owner) paints.
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QObject>
#include <QWidget>

#include "platform/media/filter_graph.h"
#include "platform/media/filters.h"
#include "platform/media/make_filter.h"
#include "platform/media/video_widget.h"
#include "platform/media/video_window.h"

namespace media {
namespace {

class VideoRendererFilter final : public FilterObject<VideoRendererFilter, IVideoWindow> {
public:
    explicit VideoRendererFilter(GstElement* bin) : FilterObject(bin), slot_(std::make_shared<FrameSlot>())
    {
        slot_->context = new QObject();
    }

    ~VideoRendererFilter() override
    {
        // Streaming stops before the slot's context goes, so no hand-over is left half-made.
        gst_element_set_state(Element(), GST_STATE_NULL);
        delete slot_->widget.data();
        slot_->context->deleteLater();
        slot_->context = nullptr;
    }

    HRESULT Build()
    {
        GstElement* convert = MakeElement("videoconvert");
        GstElement* sink = MakeElement("appsink");
        if (!convert || !sink)
            return E_FAIL;
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
        g_object_set(sink, "caps", caps, "max-buffers", 1, "drop", TRUE, "sync", FALSE, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &VideoRendererFilter::OnSample;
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
        owner_ = owner;
        slot_->shown = owner != nullptr;
        if (owner == nullptr) {
            delete slot_->widget.data();
            return S_OK;
        }
        if (!slot_->widget)
            slot_->widget = new VideoWidget(owner);
        else
            slot_->widget->setParent(owner);
        slot_->widget->setGeometry(left_, top_, width_, height_);
        slot_->widget->setAttribute(Qt::WA_TransparentForMouseEvents, drain_ != nullptr);
        slot_->widget->setVisible(visible_);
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
        if (slot_->widget)
            slot_->widget->setVisible(visible_);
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
        if (slot_->widget)
            slot_->widget->setGeometry(left, top, width, height);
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
        if (slot_->widget)
            slot_->widget->setAttribute(Qt::WA_TransparentForMouseEvents, drain != nullptr);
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
        if (!slot->shown) {
            slot->frames++;
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        GstVideoInfo info;
        GstVideoFrame frame;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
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

HRESULT CreateVideoRendererFilter(IBaseFilter** filter)
{
    return MakeFilter<VideoRendererFilter>(filter);
}

}  // namespace media
