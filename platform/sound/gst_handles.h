// RAII holders for the GStreamer objects the sound output uses.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>

namespace zoraz::sound {

struct GstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
struct GstMessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};

using ElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using BusPtr = std::unique_ptr<GstBus, GstObjectUnref>;
using MessagePtr = std::unique_ptr<GstMessage, GstMessageUnref>;
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using CharsPtr = std::unique_ptr<gchar, GFree>;

// Initialises GStreamer once per process; false with `*error` when it cannot start.
bool EnsureGstreamer(std::string* error);

}  // namespace zoraz::sound
