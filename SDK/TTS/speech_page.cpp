// The speech settings page.
#include "SDK/TTS/speech_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSlider>

#include "platform/speech/speech_engine.h"

namespace zoraz::tts {
namespace {

// Builds the speech settings page: a voice list and rate and volume trackbars, each tagged with
// its control id. OnInitDialog creates the controls, fills the list through FillVoices, then loads
// the module's rate, volume and voice. The change signals are connected only after that, so
// loading the values does not mark the page dirty. tokens_ holds one token per list entry, in
// entry order, and OnApply relies on this to turn the selected index into the token it passes to
// SetVoice; OnDestroy releases the tokens.
enum ControlId : int { kVoice = 1000, kRate = 1001, kVolume = 1002 };

QSlider* Trackbar(QWidget* parent, const char* name, int id, int low, int high, int pageStep)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setProperty("controlId", id);
    slider->setRange(low, high);
    slider->setPageStep(pageStep);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

}  // namespace

SpeechPage::SpeechPage() : PropertyPage({107, u"Text-to-Speech", u"Text-to-Speech Settings", 100}) {}

void SpeechPage::OnInitDialog(QWidget* page)
{
    auto* form = new QFormLayout(page);
    voice_ = new QComboBox(page);
    voice_->setObjectName(QStringLiteral("Voice"));
    voice_->setProperty("controlId", kVoice);
    rate_ = Trackbar(page, "Rate", kRate, zoraz::speech::kMinRate, zoraz::speech::kMaxRate, 5);
    volume_ = Trackbar(page, "Volume", kVolume, zoraz::speech::kMinVolume, zoraz::speech::kMaxVolume, 10);
    form->addRow(QStringLiteral("Voice:"), voice_);
    form->addRow(QStringLiteral("Rate:"), rate_);
    form->addRow(QStringLiteral("Volume:"), volume_);

    FillVoices();
    IZorazSpeech* module = Module();
    LONG rate = 0;
    LONG volume = 0;
    if (module && SUCCEEDED(module->GetRate(&rate)))
        rate_->setValue(rate);
    if (module && SUCCEEDED(module->GetVolume(&volume)))
        volume_->setValue(volume);
    ComPtr<IUnknown> current;
    // The module's token is matched by id rather than by object, so it finds the page's own token
    // for the same voice; when no id matches, the selection stays at -1 as FillVoices left it.
    if (module && SUCCEEDED(module->GetVoice(current.Put()))) {
        const std::string id = TokenId(current.Get());
        for (size_t i = 0; i < tokens_.size(); ++i)
            if (tokens_[i]->Id() == id)
                voice_->setCurrentIndex(static_cast<int>(i));
    }

    // Moving a trackbar is as much a change as choosing a voice.
    QObject::connect(voice_, &QComboBox::currentIndexChanged, page, [this] { SetDirty(); });
    QObject::connect(rate_, &QSlider::valueChanged, page, [this] { SetDirty(); });
    QObject::connect(volume_, &QSlider::valueChanged, page, [this] { SetDirty(); });
}

void SpeechPage::FillVoices()
{
    std::string error;
    std::vector<zoraz::speech::Voice> voices = zoraz::speech::InstalledVoices(&error);
    // With no voices, or a failed lookup, the list is disabled and left empty, so OnApply sees
    // index -1 and passes a null token.
    if (voices.empty()) {
        voice_->setEnabled(false);
        return;
    }
    for (const auto& voice : voices) {
        ComPtr<VoiceToken> token = VoiceToken::Make(voice.id, voice.description);
        // A voice whose token cannot be made is left out of both the list and tokens_, which keeps
        // the two aligned by index.
        if (!token)
            continue;
        voice_->addItem(QString::fromStdString(voice.description), QString::fromStdString(voice.id));
        tokens_.push_back(std::move(token));
    }
    voice_->setCurrentIndex(-1);
}

HRESULT SpeechPage::OnApply(IZorazSpeech* module)
{
    const int index = voice_->currentIndex();
    // Index -1 (nothing chosen), or an index past the end of tokens_, gives a null token.
    IUnknown* token = index >= 0 && static_cast<size_t>(index) < tokens_.size() ? tokens_[index]->Identity() : nullptr;
    // The voice is applied first; if it fails, rate and volume are not set.
    HRESULT hr = module->SetVoice(token);
    if (FAILED(hr))
        return hr;
    hr = module->SetRate(rate_->value());
    if (FAILED(hr))
        return hr;
    return module->SetVolume(volume_->value());
}

void SpeechPage::OnDestroy()
{
    tokens_.clear();
}

}  // namespace zoraz::tts
