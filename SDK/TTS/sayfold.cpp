// Sayfold: the text-to-speech module's server, its class table and exports.
#include "SDK/TTS/speech_module.h"
#include "SDK/TTS/speech_page.h"
#include "framework/class_table.h"
#include "interfaces/module_names.h"

namespace {

// Two classes: the module and its property page. Each entry pairs a class id with its ProgIDs, a
// display name and the factory that makes the object.
constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_TextToSpeech, "Zoraz.TextToSpeech.1", "Zoraz.TextToSpeech", "QBX Zoraz Text to Speech",
     &zoraz::CreateInstance<zoraz::tts::SpeechModule>},
    {&CLSID_TTSPropPage1, "Zoraz.TTSPropPage1.1", "Zoraz.TTSPropPage1", "QBX Zoraz TTS Property Page 1",
     &zoraz::CreateInstance<zoraz::tts::SpeechPage>},
};
// Registered as ServerKind::Module, where the control server uses KeepSettings.
constexpr zoraz::ServerInfo kServer{kClasses, kModuleNameTextToSpeech, zoraz::ServerKind::Module};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
