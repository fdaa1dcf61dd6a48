// Taking one picture, on the apartment thread.
#include "SDK/TimeLapse/picture.h"

#include <cstdlib>

#include "SDK/TimeLapse/time_stamp.h"
#include "platform/imaging/frame_image.h"
#include "platform/imaging/save_image.h"
#include "platform/media/media_types.h"

namespace zoraz::timelapse {

// Reads the frame layout from the grabber's connected media type, copies out its latest buffered
// frame, and wraps and saves that frame as a picture. Callers read the geometry, copy a frame,
// then pass both to WritePicture. WritePicture checks the frame's length against the geometry
// before touching any pixels.
bool ReadFrameGeometry(ISampleGrabber* tap, FrameGeometry* geometry)
{
    ScopedMediaType type;
    if (tap == nullptr || FAILED(tap->GetConnectedMediaType(&type)))
        return false;
    const VIDEOINFOHEADER* info = VideoInfo(type.Get());
    if (info == nullptr)
        return false;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    geometry->width = header.biWidth;
    // A negative biHeight marks a top-down frame, so the row count is its absolute value; for
    // example, -480 gives 480.
    geometry->height = std::abs(header.biHeight);
    geometry->bitsPerPixel = header.biBitCount;
    // Frames arrive with each row padded to a multiple of four bytes (24- and 8-bit frames of an
    // odd width are wider in memory than width × bytes per pixel).
    geometry->stride = (header.biWidth * (header.biBitCount / 8) + 3) & ~3;
    // For example, width 641 at 24 bits is 1923 bytes, rounded up to a stride of 1924. A zero
    // width or height fails even when the media type was read.
    return geometry->width > 0 && geometry->height > 0;
}

bool CopyLatestFrame(ISampleGrabber* tap, std::vector<BYTE>* frame)
{
    LONG size = 0;
    // The first call, with a null buffer, only asks for the size; zero or less means nothing has
    // been buffered.
    if (tap == nullptr || FAILED(tap->GetCurrentBuffer(&size, nullptr)) || size <= 0)
        return false;
    try {
        // A huge size can make resize throw; that is reported as false instead.
        frame->resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The second call fills the buffer that was just sized.
    return SUCCEEDED(tap->GetCurrentBuffer(&size, frame->data()));
}

bool WritePicture(std::vector<BYTE>* frame, const FrameGeometry& g, const PictureOptions& options,
                  const std::string& path, std::string* error)
{
    // Compared in 64 bits so stride × height cannot overflow; for example, stride 1924 × 480 rows
    // needs 923520 bytes.
    if (static_cast<int64_t>(frame->size()) < static_cast<int64_t>(g.stride) * g.height) {
        *error = path + ": the frame is shorter than its format says";
        return false;
    }
    QImage picture = zoraz::imaging::WrapFrame(frame->data(), g.width, g.height, g.stride, g.bitsPerPixel);
    if (picture.isNull()) {
        *error = path + ": frames of " + std::to_string(g.bitsPerPixel) + " bits per pixel cannot be saved";
        return false;
    }
    // The stamp is drawn into the wrapped image, so it changes the bytes of frame itself.
    if (options.timeStamp)
        DrawTimeStamp(&picture, options.now);
    // options.encoder must be non-null here, since it is dereferenced without a check.
    return zoraz::imaging::SaveImage(picture, path, *options.encoder, zoraz::imaging::kDefaultQuality, error);
}

}  // namespace zoraz::timelapse
