// One picture from the frame tap: the frame's geometry from the tap's media type, the latest
// frame copied out, and the picture written (time stamp drawn in when asked).
#pragma once

#include <string>
#include <vector>

#include "platform/com/types.h"
#include "platform/imaging/encoders.h"
#include "platform/media/sample_grabber.h"

namespace zoraz::timelapse {

struct FrameGeometry {
    LONG width = 0;
    LONG height = 0;
    LONG bitsPerPixel = 0;
    LONG stride = 0;  // bytes from one row to the next: width × bytes per pixel, rounded up to 4
};

// The geometry of the tap's input connection; false when it is not connected or not a video
// format.
bool ReadFrameGeometry(ISampleGrabber* tap, FrameGeometry* geometry);

// The latest frame the tap buffered; false when it has none yet (the preview is off, or no frame
// has passed since it started) or the copy fails.
bool CopyLatestFrame(ISampleGrabber* tap, std::vector<BYTE>* frame);

struct PictureOptions {
    const zoraz::imaging::ImageEncoder* encoder = nullptr;
    bool timeStamp = false;
    SYSTEMTIME now{};  // for the stamp
};

// Wraps `frame` (changed in place by the stamp) and saves it at `path`. False with `*error`
// when the frame is shorter than its geometry says or the file cannot be written.
bool WritePicture(std::vector<BYTE>* frame, const FrameGeometry& geometry, const PictureOptions& options,
                  const std::string& path, std::string* error);

}  // namespace zoraz::timelapse
