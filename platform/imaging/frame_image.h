// Video frames as images, and text drawn into them.
//
// Frames here run top-down (the first row in memory is the top of the picture), so a wrapped
// frame is upright as it is: nothing is flipped.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

namespace zoraz::imaging {

// Wraps the bytes of one frame as an image without copying them. `bitsPerPixel` 32 is B, G, R,
// unused (the preview's 32-bit layout), 24 is B, G, R, 8 is one grey level per pixel; rows are
// `stride` bytes apart. A null image for any other depth, a size below 1 or a stride shorter
// than a row. The bytes must outlive the image and every copy of it that has not been changed
// (a change to a wrapped read-only frame copies it first).
QImage WrapFrame(uchar* bytes, int width, int height, int stride, int bitsPerPixel);
QImage WrapFrame(const uchar* bytes, int width, int height, int stride, int bitsPerPixel);

// How a line of text looks.
struct TextStyle {
    QString family;         // the face asked for; a missing face falls back to the serif face
    int pixelSize = 12;
    bool bold = false;
    QRgb color = 0xFF000000;
};

// Draws `text` into `image` with its top-left corner at `at`, unclipped by any layout box (what
// falls outside the image is cut off). Writes into wrapped bytes in place. False for a null
// image.
bool DrawText(QImage* image, const QString& text, const TextStyle& style, QPoint at);

}  // namespace zoraz::imaging
