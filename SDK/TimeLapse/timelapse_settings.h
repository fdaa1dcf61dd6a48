// The time-lapse module's settings under HKEY_CURRENT_USER "Software\Korvane\Time Lapse
// Capture": "Time", "Path", "Template", "UseCompressor", "TimeStamp" and "Compressor".
#pragma once

#include <string>

#include "platform/com/guid.h"

namespace zoraz::timelapse {

// The longest interval a timer can wait for in one piece, in seconds (about 24 days).
inline constexpr LONG kMaxInterval = 2147483;
// Folders and templates hold at most this many characters.
inline constexpr size_t kMaxPathChars = 259;

struct TimeLapseSettings {
    LONG interval = 10;
    std::string folder;
    std::string fileTemplate = "img$1.bmp";
    bool useCompressor = false;
    bool timeStamp = false;
    CLSID encoder{};
};

// Opens the key, creating it when absent. A new key gives the defaults with the user's
// documents folder (not created) and `firstEncoder`; an existing one gives each value it holds
// over the default, and no folder when "Path" is missing. A value that does not fit its field
// (a path of 260 characters or more, an interval of more than kMaxInterval, a class id that does
// not parse) keeps the default.
TimeLapseSettings LoadTimeLapseSettings(REFCLSID firstEncoder);

// Writes every value. Failures are not reported: an unwritable key loses this run's changes.
void SaveTimeLapseSettings(const TimeLapseSettings& settings);

}  // namespace zoraz::timelapse
