// Internal: the in-place frame tap element ("zorazgrabber"). It calls a handler for each frame,
// on the streaming thread, with the frame made writable first (a frame shared with another
// branch is copied, so changes never reach that branch).
#pragma once

#include <gst/video/video.h>

namespace zoraz::media {

class GrabberHandler {
public:
    // Returns false to hold the frame back (one-shot).
    virtual bool OnFrame(GstVideoFrame* frame) = 0;

protected:
    ~GrabberHandler() = default;
};

// Creates the element; `handler` must outlive it or be cleared with SetGrabberHandler(e, null).
GstElement* CreateGrabberElement(GrabberHandler* handler);
void SetGrabberHandler(GstElement* element, GrabberHandler* handler);

}  // namespace zoraz::media
