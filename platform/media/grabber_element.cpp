// The frame tap element: a video filter that transforms in place.
#include "platform/media/grabber_element.h"

#include <atomic>

#include "platform/media/filters.h"

namespace zoraz::media {
namespace {

// GST_DEBUG=zorazgrabber:5 shows each frame the tap hands on or holds back.
GST_DEBUG_CATEGORY_STATIC(zoraz_grabber_debug);

// The instance layout GObject expects, with the parent first so casts between the two work; the
// handler is atomic because SetGrabberHandler stores it from the caller's thread while
// TransformFrameInPlace loads it on the streaming thread.
struct ZorazGrabber {
    GstVideoFilter parent;
    std::atomic<GrabberHandler*> handler;
};
struct ZorazGrabberClass {
    GstVideoFilterClass parent;
};

GType zoraz_grabber_get_type();
#define ZORAZ_GRABBER(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), zoraz_grabber_get_type(), ZorazGrabber))

G_DEFINE_TYPE_WITH_CODE(ZorazGrabber, zoraz_grabber, GST_TYPE_VIDEO_FILTER,
                        GST_DEBUG_CATEGORY_INIT(zoraz_grabber_debug, "zorazgrabber", 0, "Zoraz frame tap"))

GstFlowReturn TransformFrameInPlace(GstVideoFilter* filter, GstVideoFrame* frame)
{
    // Loaded once per frame, so a handler cleared mid-frame is still used to the end of that
    // frame; with none the frame goes on unchanged.
    GrabberHandler* handler = ZORAZ_GRABBER(filter)->handler.load();
    if (handler == nullptr) {
        GST_CAT_LOG_OBJECT(zoraz_grabber_debug, filter, "no handler: frame passes untouched");
        return GST_FLOW_OK;
    }
    // GST_BASE_TRANSFORM_FLOW_DROPPED makes the base transform discard this buffer without raising
    // an error, so the stream keeps running and only this frame is missing downstream.
    if (!handler->OnFrame(frame)) {
        GST_CAT_LOG_OBJECT(zoraz_grabber_debug, filter, "handler held the frame back");
        return GST_BASE_TRANSFORM_FLOW_DROPPED;
    }
    GST_CAT_LOG_OBJECT(zoraz_grabber_debug, filter, "frame %" GST_TIME_FORMAT " handed on",
                       GST_TIME_ARGS(GST_BUFFER_PTS(frame->buffer)));
    return GST_FLOW_OK;
}

void zoraz_grabber_class_init(ZorazGrabberClass* klass)
{
    auto* element = GST_ELEMENT_CLASS(klass);
    // Both pads accept every raw video format, so putting the tap into a path never narrows what
    // the pins on either side can agree on.
    GstCaps* caps = gst_caps_from_string(GST_VIDEO_CAPS_MAKE(GST_VIDEO_FORMATS_ALL));
    gst_element_class_add_pad_template(element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
    gst_element_class_add_pad_template(element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
    gst_caps_unref(caps);
    gst_element_class_set_static_metadata(element, "Frame tap", "Filter/Video",
                                          "Hands every frame to a callback that may change it",
                                          "Zoraz");
    GST_VIDEO_FILTER_CLASS(klass)->transform_frame_ip = TransformFrameInPlace;
}

void zoraz_grabber_init(ZorazGrabber* self)
{
    self->handler.store(nullptr);
    // In place but not passthrough, so the base transform makes each buffer writable before the
    // callback, copying one shared with another branch.
    gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), FALSE);
}

}  // namespace

void RegisterGrabberElement()
{
    // Registered under no plugin with rank none, so automatic element selection never picks it; it
    // is made only by name.
    gst_element_register(nullptr, "zorazgrabber", GST_RANK_NONE, zoraz_grabber_get_type());
}

GstElement* CreateGrabberElement(GrabberHandler* handler)
{
    // Null when the type was never registered; the handler is then not stored anywhere.
    GstElement* element = gst_element_factory_make("zorazgrabber", nullptr);
    if (element)
        ZORAZ_GRABBER(element)->handler.store(handler);
    return element;
}

void SetGrabberHandler(GstElement* element, GrabberHandler* handler)
{
    GST_CAT_DEBUG_OBJECT(zoraz_grabber_debug, element, "handler %s", handler ? "set" : "cleared");
    ZORAZ_GRABBER(element)->handler.store(handler);
}

}  // namespace zoraz::media
