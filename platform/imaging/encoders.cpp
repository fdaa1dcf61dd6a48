// The encoder table. The class ids are the ones picture encoders have long been known by, so
// that a stored encoder choice keeps its meaning wherever settings travel.
#include "platform/imaging/encoders.h"

#include <QByteArray>
#include <QImageWriter>
#include <algorithm>
#include <cctype>

namespace zoraz::imaging {
namespace {

// Every encoder shares all fields but the first.
constexpr CLSID EncoderId(uint32_t first)
{
    return {first, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
}

// This order is the one ImageEncoders keeps after filtering.
const ImageEncoder kKnownEncoders[] = {
    {EncoderId(0x557CF400), "image/bmp", "BMP", "*.BMP;*.DIB;*.RLE", "bmp"},
    {EncoderId(0x557CF401), "image/jpeg", "JPEG", "*.JPG;*.JPEG;*.JPE;*.JFIF", "jpeg"},
    {EncoderId(0x557CF402), "image/gif", "GIF", "*.GIF", "gif"},
    {EncoderId(0x557CF405), "image/tiff", "TIFF", "*.TIF;*.TIFF", "tiff"},
    {EncoderId(0x557CF406), "image/png", "PNG", "*.PNG", "png"},
};

std::vector<ImageEncoder> WritableEncoders()
{
    // The format field ("jpeg") is compared with the names Qt reports its installed plug-ins can
    // write.
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    std::vector<ImageEncoder> list;
    for (const ImageEncoder& encoder : kKnownEncoders)
        if (writable.contains(QByteArray::fromStdString(encoder.format)))
            list.push_back(encoder);
    return list;
}

std::string Upper(std::string_view text)
{
    std::string out(text);
    // Each char goes through unsigned char because toupper is undefined for negative values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

}  // namespace

const std::vector<ImageEncoder>& ImageEncoders()
{
    // Built once on first call; C++ makes this initialisation thread-safe. The pointers the Find
    // functions return point into this vector.
    static const std::vector<ImageEncoder> list = WritableEncoders();
    return list;
}

const ImageEncoder* FindEncoder(REFCLSID clsid)
{
    for (const ImageEncoder& encoder : ImageEncoders())
        if (encoder.clsid == clsid)
            return &encoder;
    return nullptr;
}

const ImageEncoder* FindEncoderByExtension(std::string_view extension)
{
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    if (extension.empty())
        return nullptr;
    // ".jpg" becomes "jpg" and then "*.JPG", which matches the first item of JPEG's list.
    const std::string wanted = "*." + Upper(extension);
    for (const ImageEncoder& encoder : ImageEncoders()) {
        std::string_view list = encoder.extensions;
        while (!list.empty()) {
            size_t end = list.find(';');
            if (list.substr(0, end) == wanted)
                return &encoder;
            // After the last item, list becomes empty and the loop ends.
            list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        }
    }
    return nullptr;
}

std::string FirstExtension(const ImageEncoder& encoder)
{
    std::string_view first = std::string_view(encoder.extensions).substr(0, encoder.extensions.find(';'));
    // "*.JPG;*.JPEG" gives "*.JPG" and then "JPG"; std::min keeps substr in range when the first
    // item is shorter than two characters.
    return std::string(first.substr(std::min<size_t>(2, first.size())));
}

}  // namespace zoraz::imaging
