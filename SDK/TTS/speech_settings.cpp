// Reading and writing the speech module's registry values.
#include "SDK/TTS/speech_settings.h"

#include <algorithm>

#include "framework/settings.h"
#include "interfaces/module_names.h"
#include "platform/speech/speech_engine.h"

namespace zoraz::tts {
namespace {

// These are the value names under the module's settings key. Loading returns SpeechSettings'
// defaults when the key cannot be opened or did not exist yet. Saving always writes rate and
// volume, and writes the voice only when one is set.
constexpr const char* kRate = "Rate";
constexpr const char* kVolume = "Volume";
constexpr const char* kVoice = "Voice";

}  // namespace

SpeechSettings LoadSpeechSettings()
{
    SpeechSettings settings;
    bool existed = false;
    RegKey key = zoraz::OpenSettingsForRead(kModuleNameTextToSpeech, &existed);
    if (!key.IsOpen() || !existed)
        return settings;
    using namespace zoraz::speech;
    if (std::optional<DWORD> rate = key.ReadDword(kRate))
        settings.rate = std::clamp<LONG>(static_cast<LONG>(*rate), kMinRate, kMaxRate);
    if (std::optional<DWORD> volume = key.ReadDword(kVolume))
        settings.volume = std::clamp<LONG>(static_cast<LONG>(*volume), kMinVolume, kMaxVolume);
    settings.voice = key.ReadString(kVoice);
    return settings;
}

void SaveSpeechSettings(const SpeechSettings& settings)
{
    RegKey key = zoraz::OpenSettingsForWrite(kModuleNameTextToSpeech);
    if (!key.IsOpen())
        return;
    key.WriteDword(kRate, static_cast<DWORD>(settings.rate));
    key.WriteDword(kVolume, static_cast<DWORD>(settings.volume));
    // Without a voice, any Voice value already stored is left as it was, not removed.
    if (settings.voice)
        key.WriteString(kVoice, *settings.voice);
}

}  // namespace zoraz::tts
