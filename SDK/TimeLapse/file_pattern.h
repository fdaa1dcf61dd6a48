// Picture file names: the template the user writes ("img$1.bmp"), the pattern built from it
// ("img%d.bmp"), and the name of one picture of the series.
//
// In a template "$1" is the series number, "$2" the file extension, "$$" stays "$$" (and hides
// the character after it from being read as a placeholder), any other "$" stays; a "%" stays a
// percent sign in every file name.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/guid.h"

namespace zoraz::timelapse {

inline constexpr size_t kMaxExtension = 15;

// What "$2" stands for: with `useCompressor`, the first extension of the encoder `encoder`
// ("JPG"; empty when no encoder has that class id), else "bmp".
std::string PatternExtension(bool useCompressor, REFCLSID encoder);

// The pattern of `fileTemplate`: "$1" becomes "%d", "%" becomes "%%", "$2" the extension.
std::string BuildFilePattern(std::string_view fileTemplate, std::string_view extension);

// The file name `pattern` gives for picture `series`: "%d" is the number, "%%" a percent sign;
// nothing else is read as a format, whatever the pattern holds.
std::string FormatFileName(std::string_view pattern, LONG series);

// `folder` joined with the file name. The folder is taken as it is: a "%" in it is a
// percent sign like any other character.
std::string PicturePath(std::string_view folder, std::string_view pattern, LONG series);

}  // namespace zoraz::timelapse
