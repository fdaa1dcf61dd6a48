// The rules of saving pictures, apart from the saving itself: the encoder to use, the day
// folder and file names, and how much free space saving needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/types.h"
#include "platform/imaging/encoders.h"

namespace zoraz::motion {

struct ChosenEncoder {
    const zoraz::imaging::ImageEncoder* encoder = nullptr;  // null: the list was empty
    std::string extension;                           // "png", "bmp", or the first one's own
};

// PNG when there is one, else BMP, else the first of the list with the first of its
// extensions (without "*.", at most 7 characters).
ChosenEncoder ChooseEncoder(const std::vector<zoraz::imaging::ImageEncoder>& encoders);

// "YYYY-MM-DD" and "hh-mm-ss-mmm.<extension>" of a local time.
std::string DayFolderName(const SYSTEMTIME& time);
std::string PictureFileName(const SYSTEMTIME& time, const std::string& extension);

// Saving needs more than `spaceLimitMb` megabytes free (64-bit arithmetic: any limit up to the
// largest one works on disks of any size; a negative limit asks for nothing).
bool EnoughSpace(uint64_t freeBytes, int32_t spaceLimitMb);

}  // namespace zoraz::motion
