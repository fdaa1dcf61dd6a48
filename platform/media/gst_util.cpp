// GStreamer start-up and the small element helpers every part of the layer uses.
#include "platform/media/gst_util.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/media/filters.h"

namespace zoraz::media {

bool EnvIs(const char* name, const char* value)
{
    const char* set = std::getenv(name);
    return set != nullptr && std::strcmp(set, value) == 0;
}

void EnsureGstreamer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        RegisterGrabberElement();
        // Always known, offered only while ZORAZ_VIRTUAL_DEVICES=1 (checked at each listing).
        RegisterVirtualDeviceProvider();
    });
}

GstElement* MakeElement(const char* factory, const char* name)
{
    EnsureGstreamer();
    GstElement* element = gst_element_factory_make(factory, name);
    if (element == nullptr)
        g_warning("GStreamer element \"%s\" is missing", factory);
    return element;
}

GstPad* AddGhostPad(GstElement* bin, const char* name, GstPad* target)
{
    GstPad* ghost = gst_ghost_pad_new(name, target);
    if (GST_STATE(bin) > GST_STATE_NULL)
        gst_pad_set_active(ghost, TRUE);
    gst_element_add_pad(bin, ghost);
    return ghost;
}

}  // namespace zoraz::media
