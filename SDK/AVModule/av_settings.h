// The audio/video module's stored settings: per-user values and the machine-wide device and
// frame-rate values, both under "Software\Korvane\Zoraz Video", with the frame-rate conversion
// between frames per second and the stored time per frame.
#pragma once

#include <optional>
#include <string>

#include "platform/com/types.h"

namespace zoraz::video {

inline constexpr const char* kSettingsKey = "Software\\Korvane\\Zoraz Video";
inline constexpr LONG kDefaultFrameRate = 15;
inline constexpr LONG kDefaultTempSize = 100;

// Frames per second from a stored time per frame (100-nanosecond units): truncated; a result
// below 1 (a zero or huge value) gives 15.
LONG FrameRateFromStored(DWORD timePerFrame);
// The stored time per frame of a rate: 10,000,000 / rate (15 gives 666666).
DWORD StoredFromFrameRate(LONG framesPerSecond);

struct AVSettings {
    // Current user.
    bool useTimeLimit = false;
    LONG timeLimit = 0;
    std::string videoCompressor;  // display names; empty: none
    std::string audioCompressor;
    std::optional<std::string> tempFile;  // present: the user's own temporary file
    LONG tempSize = kDefaultTempSize;
    // Local machine.
    bool machineKeyExisted = false;
    std::string videoDevice;
    std::string audioDevice;
    bool useFrameRate = false;
    LONG frameRate = kDefaultFrameRate;
};

// Reads both keys, creating them when missing; values are read only from keys that existed.
AVSettings LoadSettings();

// What Terminate writes back.
struct SavedSettings {
    bool useTimeLimit;
    LONG timeLimit;
    std::string videoCompressor;  // written only when not empty
    std::string audioCompressor;
    std::optional<std::string> tempFile;  // written when the user's, else the value is deleted
    LONG tempSize;
    std::string videoDevice;  // written only when not empty
    std::string audioDevice;
    bool useFrameRate;
    LONG frameRate;
};
void SaveSettings(const SavedSettings& settings);

}  // namespace zoraz::video
