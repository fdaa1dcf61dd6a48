// The encoder choice, picture names and the free-space rule.
#include "SDK/motion/picture_rules.h"

#include <cstdio>

namespace zoraz::motion {

ChosenEncoder ChooseEncoder(const std::vector<zoraz::imaging::ImageEncoder>& encoders)
{
    // PNG is looked for across the whole list before BMP, so a BMP listed earlier does not win.
    // Adding 6 skips "image/" to leave the extension.
    for (const char* mime : {"image/png", "image/bmp"})
        for (const zoraz::imaging::ImageEncoder& e : encoders)
            if (e.mimeType == mime)
                return {&e, mime + 6};  // "png", "bmp"
    if (encoders.empty())
        return {};
    const zoraz::imaging::ImageEncoder& first = encoders.front();
    // For example, "*.JPG;*.JPEG" becomes "*.JPG" and then "JPG". Dropping the leading "*." keeps
    // at most 7 characters, and a first pattern of 2 characters or fewer gives an empty extension.
    std::string extension = first.extensions.substr(0, first.extensions.find(';'));
    extension = extension.size() > 2 ? extension.substr(2, 7) : std::string();
    return {&first, extension};
}

std::string DayFolderName(const SYSTEMTIME& t)
{
    char name[32];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d", t.wYear, t.wMonth, t.wDay);
    return name;
}

std::string PictureFileName(const SYSTEMTIME& t, const std::string& extension)
{
    char name[32];
    // For example, 09:05:03.007 gives "09-05-03-007." followed by the extension.
    std::snprintf(name, sizeof name, "%02d-%02d-%02d-%03d.", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return name + extension;
}

bool EnoughSpace(uint64_t freeBytes, int32_t spaceLimitMb)
{
    // For example, a 10 MB limit needs more than 10,485,760 free bytes. A zero or negative limit
    // becomes 0, so one free byte is enough.
    const uint64_t limit = spaceLimitMb > 0 ? static_cast<uint64_t>(spaceLimitMb) * 1'048'576u : 0;
    return freeBytes > limit;
}

}  // namespace zoraz::motion
