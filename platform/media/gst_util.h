// Internal: GStreamer start-up and RAII holders for its reference-counted objects.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>

namespace zoraz::media {

// Initialises GStreamer once per process and registers our own elements and, when asked for,
// the virtual device provider.
void EnsureGstreamer();

struct GstObjectUnref {
    void operator()(void* object) const
    {
        if (object)
            gst_object_unref(object);
    }
};
struct GstCapsUnref {
    void operator()(GstCaps* caps) const
    {
        if (caps)
            gst_caps_unref(caps);
    }
};

template <class T>
using GstPtr = std::unique_ptr<T, GstObjectUnref>;
using CapsPtr = std::unique_ptr<GstCaps, GstCapsUnref>;

// Takes ownership of a floating or full reference.
template <class T>
GstPtr<T> AdoptSink(T* object)
{
    if (object)
        gst_object_ref_sink(object);
    return GstPtr<T>(object);
}

// Creates an element of `factory`; null when the factory is missing.
GstElement* MakeElement(const char* factory, const char* name = nullptr);

// Adds a ghost pad `name` on `bin` for `target` (a pad of a child). Returns the ghost (owned
// by the bin).
GstPad* AddGhostPad(GstElement* bin, const char* name, GstPad* target);

// Whether the environment variable is set to `value`.
bool EnvIs(const char* name, const char* value);

}  // namespace zoraz::media
