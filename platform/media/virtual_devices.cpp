// The virtual device provider: a "Test Pattern Camera" (a moving ball, live) and a "Test
// Microphone" (a quiet tone, live), offered through the same device enumeration as real
// devices so demos and tests exercise the real path on machines without a camera.
//
// ZORAZ_VIRTUAL_CAMERAS=2 adds a second camera, "Test Bars Camera" (still colour bars).
// ZORAZ_VIRTUAL_CAMERA_SIZE=WxH sets the camera's picture size (default 320x240);
// ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER=N makes the camera fail after N frames, as an unplugged
// camera does. ZORAZ_VIRTUAL_CAMERA_STILL=1 gives the first camera a scene where nothing moves
// (colour bars without noise) instead of the ball, for tests of what a still picture does.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/media/filters.h"
#include "platform/media/gst_util.h"

namespace zoraz::media {
namespace {

struct ZorazVirtualDevice {
    GstDevice parent;
    gboolean camera;
    gboolean bars;  // the second camera shows colour bars instead of the ball
};
struct ZorazVirtualDeviceClass {
    GstDeviceClass parent;
};
struct ZorazVirtualProvider {
    GstDeviceProvider parent;
};
struct ZorazVirtualProviderClass {
    GstDeviceProviderClass parent;
};

GType zoraz_virtual_device_get_type();
GType zoraz_virtual_provider_get_type();
G_DEFINE_TYPE(ZorazVirtualDevice, zoraz_virtual_device, GST_TYPE_DEVICE)
G_DEFINE_TYPE(ZorazVirtualProvider, zoraz_virtual_provider, GST_TYPE_DEVICE_PROVIDER)

void CameraSize(int* width, int* height)
{
    *width = 320;
    *height = 240;
    if (const char* size = std::getenv("ZORAZ_VIRTUAL_CAMERA_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 16 && h >= 16 && w <= 4096 && h <= 4096) {
            *width = w;
            *height = h;
        }
    }
}

GstElement* MakeCamera(const char* name, bool bars)
{
    int width = 0, height = 0;
    CameraSize(&width, &height);
    // "smpte" has a patch of noise in it; "smpte75" stands perfectly still.
    const char* pattern = bars ? "smpte" : EnvIs("ZORAZ_VIRTUAL_CAMERA_STILL", "1") ? "smpte75" : "ball";
    std::string description = std::string("videotestsrc is-live=true pattern=") + pattern +
                              " ! capsfilter caps=video/x-raw,format=I420,width=" +
                              std::to_string(width) + ",height=" + std::to_string(height);
    if (const char* after = std::getenv("ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER"))
        description += " ! identity error-after=" + std::to_string(std::atoi(after));
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description_full(description.c_str(), TRUE, nullptr,
                                                          GST_PARSE_FLAG_NONE, &error);
    if (error)
        g_error_free(error);
    if (bin && name)
        gst_object_set_name(GST_OBJECT(bin), name);
    return bin;
}

GstElement* MakeMicrophone(const char* name)
{
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description_full(
        "audiotestsrc is-live=true wave=sine freq=440 volume=0.2 samplesperbuffer=441 ! "
        "capsfilter caps=audio/x-raw,format=S16LE,rate=22050,channels=1",
        TRUE, nullptr, GST_PARSE_FLAG_NONE, &error);
    if (error)
        g_error_free(error);
    if (bin && name)
        gst_object_set_name(GST_OBJECT(bin), name);
    return bin;
}

GstElement* CreateElement(GstDevice* device, const gchar* name)
{
    auto* self = reinterpret_cast<ZorazVirtualDevice*>(device);
    return self->camera ? MakeCamera(name, self->bars) : MakeMicrophone(name);
}

void zoraz_virtual_device_class_init(ZorazVirtualDeviceClass* klass)
{
    GST_DEVICE_CLASS(klass)->create_element = CreateElement;
}
void zoraz_virtual_device_init(ZorazVirtualDevice*) {}

GstDevice* NewDevice(bool camera, bool bars = false)
{
    int width = 0, height = 0;
    CameraSize(&width, &height);
    GstCaps* caps = camera ? gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width",
                                                 G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr)
                           : gst_caps_from_string("audio/x-raw,format=S16LE,rate=22050,channels=1");
    GstStructure* properties = gst_structure_new("zoraz-virtual", "zoraz.virtual-id", G_TYPE_STRING,
                                                 camera ? (bars ? "bars-camera" : "camera") : "microphone", nullptr);
    const char* name = camera ? (bars ? "Test Bars Camera" : "Test Pattern Camera") : "Test Microphone";
    auto* device = static_cast<GstDevice*>(g_object_new(
        zoraz_virtual_device_get_type(), "display-name", name,
        "device-class", camera ? "Video/Source" : "Audio/Source", "caps", caps, "properties", properties,
        nullptr));
    reinterpret_cast<ZorazVirtualDevice*>(device)->camera = camera;
    reinterpret_cast<ZorazVirtualDevice*>(device)->bars = bars;
    gst_caps_unref(caps);
    gst_structure_free(properties);
    return device;
}

GList* Probe(GstDeviceProvider*)
{
    GList* devices = nullptr;
    devices = g_list_append(devices, gst_object_ref_sink(NewDevice(true)));
    devices = g_list_append(devices, gst_object_ref_sink(NewDevice(false)));
    if (EnvIs("ZORAZ_VIRTUAL_CAMERAS", "2"))
        devices = g_list_append(devices, gst_object_ref_sink(NewDevice(true, true)));
    return devices;
}

void zoraz_virtual_provider_class_init(ZorazVirtualProviderClass* klass)
{
    GST_DEVICE_PROVIDER_CLASS(klass)->probe = Probe;
    gst_device_provider_class_set_static_metadata(GST_DEVICE_PROVIDER_CLASS(klass), "Zoraz virtual devices",
                                                  "Video/Source/Audio/Source",
                                                  "A test camera and a test microphone", "Zoraz");
}
void zoraz_virtual_provider_init(ZorazVirtualProvider*) {}

}  // namespace

void RegisterVirtualDeviceProvider()
{
    gst_device_provider_register(nullptr, "zorazvirtualprovider", GST_RANK_PRIMARY,
                                 zoraz_virtual_provider_get_type());
}

}  // namespace zoraz::media
