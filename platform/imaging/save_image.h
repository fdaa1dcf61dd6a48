// Saving a picture with a chosen encoder. The picture is encoded in memory, then written beside
// its final name and renamed over it, so a viewer or a sync tool watching the folder never sees
// half a file, and a failed save leaves any earlier file of that name whole.
#pragma once

#include <QImage>
#include <string>

#include "platform/imaging/encoders.h"

namespace zoraz::imaging {

// `quality` -1 is the encoder's default. Otherwise 0 to 100: for JPEG the picture quality; for
// PNG the trade of size for speed (100 stores without compression, kFastPngQuality compresses
// at the fastest level); other encoders ignore it.
inline constexpr int kDefaultQuality = -1;
inline constexpr int kFastPngQuality = 89;

// Writes `image` to `path` (UTF-8) as `encoder` makes it. On failure returns false and sets
// `*error` (may be null) to one line naming the file and the cause; nothing is left under
// `path` that was not there before.
bool SaveImage(const QImage& image, const std::string& path, const ImageEncoder& encoder,
               int quality, std::string* error);

}  // namespace zoraz::imaging
