// The speech module's settings under HKEY_CURRENT_USER "Software\Korvane\Text-to-Speech": Rate,
// Volume and the chosen Voice.
#pragma once

#include <optional>
#include <string>

#include "platform/com/types.h"

namespace zoraz::tts {

struct SpeechSettings {
    LONG rate = 5;
    LONG volume = 10;
    std::optional<std::string> voice;  // the voice id; none: the engine's default voice
};

// Reads the values when the key existed (each with its default when missing); a new key gives
// the defaults. Stored numbers outside the scales are brought into them, so a damaged value
// cannot keep the module from loading.
SpeechSettings LoadSpeechSettings();

void SaveSpeechSettings(const SpeechSettings& settings);

}  // namespace zoraz::tts
