// SpeechPage: the speech module's settings page: voice, rate and volume.
#pragma once

#include <vector>

#include "SDK/TTS/voice_token.h"
#include "framework/ui/property_page.h"
#include "interfaces/speech.h"

class QComboBox;
class QSlider;

namespace zoraz::tts {

class SpeechPage final : public zoraz::PropertyPage<SpeechPage, IZorazSpeech> {
public:
    SpeechPage();

private:
    ~SpeechPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IZorazSpeech* module) override;
    void OnDestroy() override;

    void FillVoices();

    std::vector<ComPtr<VoiceToken>> tokens_;  // one per combo item, in item order
    QComboBox* voice_ = nullptr;
    QSlider* rate_ = nullptr;
    QSlider* volume_ = nullptr;
};

}  // namespace zoraz::tts
