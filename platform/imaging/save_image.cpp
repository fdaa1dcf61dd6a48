// Encode in memory, then replace the file whole with the durable-file helper.
#include "platform/imaging/save_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include "platform/files/durable_file.h"

namespace zoraz::imaging {

// Encoding happens entirely in a QByteArray through a QBuffer. A failed encode therefore returns
// before the target file is touched, and only finished bytes ever reach WriteFileAtomically.
bool SaveImage(const QImage& image, const std::string& path, const ImageEncoder& encoder, int quality,
               std::string* error)
{
    if (image.isNull()) {
        if (error)
            *error = path + ": no picture to save";
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format name comes from the encoder. The quality is passed through unchanged, including
    // kDefaultQuality.
    QImageWriter writer(&buffer, QByteArray::fromStdString(encoder.format));
    writer.setQuality(quality);
    if (!writer.write(image)) {
        if (error)
            *error = path + ": cannot encode the picture as " + encoder.description + ": " +
                     writer.errorString().toStdString();
        return false;
    }
    // From here on, any error text comes from WriteFileAtomically, not from this function.
    return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

}  // namespace zoraz::imaging
