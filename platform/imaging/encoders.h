// The image encoders pictures can be saved with: each with a class id that stays the same from
// run to run (settings store it), its MIME type, a description to show in a list, and its file
// name extensions.
//
// Library target `zoraz_imaging`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"

namespace zoraz::imaging {

struct ImageEncoder {
    CLSID clsid;
    std::string mimeType;     // "image/png"
    std::string description;  // "PNG": what a list of formats shows
    std::string extensions;   // "*.BMP;*.DIB;*.RLE": upper case, the usual one first
    std::string format;       // the format name the writer knows ("png")
};

// The encoders in the order BMP, JPEG, GIF, TIFF, PNG, leaving out those the installed image
// plug-ins cannot write. Built once; the reference stays valid for the life of the process.
const std::vector<ImageEncoder>& ImageEncoders();

// The encoder with class id `clsid`; null when none.
const ImageEncoder* FindEncoder(REFCLSID clsid);

// The encoder one of whose extensions is `extension` ("jpg", ".PNG", "tif"; case ignored);
// null when none.
const ImageEncoder* FindEncoderByExtension(std::string_view extension);

// The first extension of `encoder` without "*." ("JPG" for "*.JPG;*.JPEG;...").
std::string FirstExtension(const ImageEncoder& encoder);

}  // namespace zoraz::imaging
