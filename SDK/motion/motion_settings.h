// The motion detector's settings under HKEY_CURRENT_USER "Software\Korvane\Motion Detection",
// with the two defaults of each value: one when the key does not exist yet, one when the key
// exists but lacks the value.
#pragma once

#include <string>

#include "platform/com/types.h"

namespace zoraz::motion {

// A path and its terminator: longer folders are refused.
inline constexpr size_t kPathSize = 260;

struct MotionSettings {
    LONG threshold = 15;
    LONG blobs = 5000;
    LONG skip = 15;
    LONG wait = 15;
    LONG triggerFrames = 1;
    bool saveImage = false;
    std::string saveFolder;  // empty: the user's documents folder
    LONG saveFrames = 1;
    LONG spaceLimit = 10;
};

// One numeric value: its name, where it lives in MotionSettings, and both defaults.
struct SettingsValue {
    const char* name;
    LONG MotionSettings::*field;
    LONG whenNoKey;
    LONG whenMissing;
};

inline constexpr SettingsValue kSettingsValues[] = {
    {"Threshold", &MotionSettings::threshold, 15, 0},
    {"Blobs", &MotionSettings::blobs, 5000, 15},
    {"Skip", &MotionSettings::skip, 15, 15},
    {"Wait", &MotionSettings::wait, 15, 15},
    {"TriggerFrames", &MotionSettings::triggerFrames, 1, 1},
    {"SaveFrames", &MotionSettings::saveFrames, 1, 1},
    {"SpaceLimit", &MotionSettings::spaceLimit, 10, 10},
};
inline constexpr const char* kSaveImageValue = "SaveImage";  // BOOL, 0 both ways
inline constexpr const char* kSaveFolderValue = "SaveFolder";

// Opens the key (creating it when absent) and reads the values only when it existed. An empty
// or unusable folder becomes the user's documents folder, created when missing.
MotionSettings LoadMotionSettings();

// Writes every value at once.
void SaveMotionSettings(const MotionSettings& settings);

// The user's documents folder, created when missing.
std::string DocumentsFolder();

}  // namespace zoraz::motion
