// SpeechModule: the text-to-speech module object (IModule, IZorazSpeech, ISpecifyPropertyPages,
// IModuleCommands). Speaks through the speech engine in the background with the chosen voice,
// rate and volume, and owns the "Say It" window.
//
// "TTS.Say" is registered as a paired event and tells subscribers what the voice is doing: its
// id when an utterance starts (parameter: the utterance's number), its end id when one ends
// (parameter: how many are still queued or being spoken; 0 when the module has fallen silent).
// Both arrive on the apartment thread, so a caller can run its event loop until it has heard all.
#pragma once

#include <QPointer>
#include <memory>

#include "SDK/TTS/voice_token.h"
#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/speech.h"
#include "platform/speech/speech_engine.h"

class QWidget;

namespace zoraz::tts {

class SpeechModule final : public zoraz::ComObject<SpeechModule, IZorazSpeech, zoraz::Alias<IModule, IZorazSpeech>,
                                                   ISpecifyPropertyPages, IModuleCommands> {
public:
    SpeechModule();

    // IModule
    HRESULT Initialize(IZorazKernel* kernel) override;
    HRESULT Terminate() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT GetName(char* buffer, int size) override;

    // IZorazSpeech
    HRESULT Speak(const char16_t* text) override;
    HRESULT StopSpeaking() override;
    HRESULT SetVoice(IUnknown* token) override;
    HRESULT GetVoice(IUnknown** token) override;
    HRESULT SetRate(LONG rate) override;
    HRESULT GetRate(LONG* rate) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT GetVolume(LONG* volume) override;

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;

    // IModuleCommands
    HRESULT GetCommands(char*** names, LONG* count) override;
    HRESULT InvokeCommand(const char* name) override;

private:
    ~SpeechModule() override;

    void OnNotice(const zoraz::speech::SpeechNotice& notice);
    void ToggleSayIt();
    void Shutdown();

    ComPtr<IZorazKernel> kernel_;
    std::unique_ptr<zoraz::speech::SpeechEngine> engine_;
    LONG rate_ = 0;
    LONG volume_ = 10;
    ComPtr<IZorazVoiceToken> token_;
    std::string tokenId_;
    LONG sayEvent_ = 0;
    LONG sayEndEvent_ = 0;
    QPointer<QWidget> sayIt_;
};

}  // namespace zoraz::tts
