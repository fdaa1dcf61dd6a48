// Wrapping frames and drawing text, on QImage and QPainter.
#include "platform/imaging/frame_image.h"

#include <QFont>
#include <QPainter>

namespace zoraz::imaging {
namespace {

struct Layout {
    QImage::Format format;
    int bytesPerPixel;
};

// Any other depth returns false, which WrapFrame turns into a null image.
bool LayoutOf(int bitsPerPixel, Layout* layout)
{
    switch (bitsPerPixel) {
    case 32: *layout = {QImage::Format_RGB32, 4}; return true;  // B, G, R, x in memory
    case 24: *layout = {QImage::Format_BGR888, 3}; return true;
    case 8: *layout = {QImage::Format_Grayscale8, 1}; return true;
    default: return false;
    }
}

bool Fits(int width, int height, int stride, const Layout& layout)
{
    // The product is computed in 64 bits: a 640-pixel row at 24 bits needs a stride of at least
    // 1,920, and a very wide row times 4 could overflow int.
    return width > 0 && height > 0 && static_cast<qint64>(stride) >= static_cast<qint64>(width) * layout.bytesPerPixel;
}

}  // namespace

QImage WrapFrame(uchar* bytes, int width, int height, int stride, int bitsPerPixel)
{
    Layout layout;
    if (bytes == nullptr || !LayoutOf(bitsPerPixel, &layout) || !Fits(width, height, stride, layout))
        return {};
    // This constructor uses the caller's buffer rather than copying it.
    return QImage(bytes, width, height, stride, layout.format);
}

QImage WrapFrame(const uchar* bytes, int width, int height, int stride, int bitsPerPixel)
{
    Layout layout;
    if (bytes == nullptr || !LayoutOf(bitsPerPixel, &layout) || !Fits(width, height, stride, layout))
        return {};
    // A const buffer gives a read-only image, which Qt copies before any change.
    return QImage(bytes, width, height, stride, layout.format);
}

bool DrawText(QImage* image, const QString& text, const TextStyle& style, QPoint at)
{
    if (image == nullptr || image->isNull())
        return false;
    QFont font(style.family);
    // The hint makes Qt pick a serif face when the family is not found.
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(style.pixelSize);
    font.setBold(style.bold);
    // The painter finishes when it is destroyed at return, so the text is in the image when the
    // caller uses it.
    QPainter painter(image);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(style.color));
    // A box of no size whose text is not clipped: the text starts at its top-left corner.
    painter.drawText(QRect(at, QSize(0, 0)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    return true;
}

}  // namespace zoraz::imaging
