// The text-to-speech module object.
#include "SDK/TTS/speech_module.h"

#include <QWidget>
#include <cstring>

#include "SDK/TTS/say_it_window.h"
#include "SDK/TTS/speech_settings.h"
#include "framework/module_helpers.h"
#include "interfaces/event_names.h"
#include "interfaces/module_names.h"
#include "platform/com/taskmem.h"
#include "platform/com/utf.h"

namespace zoraz::tts {
namespace {

// The only command name. GetCommands hands out a copy, and InvokeCommand matches it exactly and
// case-sensitively.
constexpr const char* kShowHide = "Show/Hide";

// Linear search by id: the first match, or null when no installed voice has that id.
const zoraz::speech::Voice* FindVoice(const zoraz::speech::SpeechEngine& engine, const std::string& id)
{
    for (const auto& voice : engine.Voices())
        if (voice.id == id)
            return &voice;
    return nullptr;
}

}  // namespace

SpeechModule::SpeechModule() = default;

// Deletes the Say It window if it is still open. Its button calls back into this object, so it
// must not outlive the module.
SpeechModule::~SpeechModule()
{
    delete sayIt_.data();
}

// Order: defaults, stored settings, engine, voice, rate and volume, then the event registration.
// Every failure after the kernel is taken goes through Shutdown, so a failed module holds no
// kernel, engine or voice.
HRESULT SpeechModule::Initialize(IZorazKernel* kernel)
{
    if (kernel == nullptr)
        return E_POINTER;
    kernel_ = ComPtr<IZorazKernel>::Share(kernel);
    rate_ = 0;
    volume_ = 10;

    SpeechSettings settings = LoadSpeechSettings();

    std::string error;
    // The notice callback runs OnNotice. OnNotice drops notices until sayEvent_ is set, so
    // anything said before registration fires no event.
    engine_ = zoraz::speech::SpeechEngine::Create(
        [this](const zoraz::speech::SpeechNotice& notice) { OnNotice(notice); }, &error);
    if (!engine_) {
        Shutdown();
        return E_FAIL;  // no speech engine: the module cannot serve
    }

    // A stored voice that is no longer installed gives way to the default voice.
    const zoraz::speech::Voice* voice = settings.voice ? FindVoice(*engine_, *settings.voice) : nullptr;
    if (voice == nullptr)
        voice = FindVoice(*engine_, engine_->DefaultVoiceId());
    // The stored voice is used if installed, then the engine's default; if neither can be set,
    // Initialize fails.
    if (voice == nullptr || !engine_->SetVoice(voice->id)) {
        Shutdown();
        return E_FAIL;
    }
    token_ = VoiceToken::Make(voice->id, voice->description);
    tokenId_ = voice->id;

    rate_ = settings.rate;
    volume_ = settings.volume;
    engine_->SetRate(rate_);
    engine_->SetVolume(volume_);

    // Registration fills both the start and end event ids. On failure the kernel's HRESULT is
    // returned after Shutdown.
    HRESULT hr = kernel_->RegisterEvent(kEventTTSSay, &sayEvent_, &sayEndEvent_);
    if (FAILED(hr))
        Shutdown();
    return hr;
}

// The settings are taken before Shutdown clears tokenId_. An empty tokenId_ leaves the saved voice
// unset.
HRESULT SpeechModule::Terminate()
{
    SpeechSettings settings;
    settings.rate = rate_;
    settings.volume = volume_;
    if (!tokenId_.empty())
        settings.voice = tokenId_;
    // The registration goes with the module: left behind, a reloaded module would register a
    // second "TTS.Say" that lookups by name never reach.
    if (kernel_ && sayEvent_ != 0)
        kernel_->UnregisterEvent(sayEvent_);
    Shutdown();
    SaveSpeechSettings(settings);
    return S_OK;
}

// The engine goes first, so no notice can arrive while kernel_ is being released. rate_ and
// volume_ are kept.
void SpeechModule::Shutdown()
{
    engine_.reset();  // stops what is being said; no notice arrives afterwards
    token_.Reset();
    tokenId_.clear();
    sayEvent_ = 0;
    sayEndEvent_ = 0;
    kernel_.Reset();
}

HRESULT SpeechModule::GetClassID(CLSID* clsid)
{
    return zoraz::CopyClassId(CLSID_TextToSpeech, clsid);
}

HRESULT SpeechModule::GetName(char* buffer, int size)
{
    return zoraz::CopyModuleName(kModuleNameTextToSpeech, buffer, size);
}

// Returns S_OK whatever the engine does with the text.
HRESULT SpeechModule::Speak(const char16_t* text)
{
    if (text == nullptr)
        return E_POINTER;
    if (!engine_)
        return E_UNEXPECTED;
    engine_->Speak(zoraz::com::Utf16ToUtf8(text));
    return S_OK;
}

HRESULT SpeechModule::StopSpeaking()
{
    if (!engine_)
        return E_UNEXPECTED;
    engine_->Purge();
    return S_OK;
}

// The token must support IZorazVoiceToken. The same id as the current voice returns S_OK without
// touching the engine; otherwise the engine must accept the id before token_ and tokenId_ change.
HRESULT SpeechModule::SetVoice(IUnknown* token)
{
    if (token == nullptr)
        return E_POINTER;
    ComPtr<IZorazVoiceToken> voice;
    HRESULT hr = token->QueryInterface(IID_IZorazVoiceToken, voice.PutVoid());
    if (FAILED(hr))
        return hr;
    std::string id = TokenId(token);
    if (id == tokenId_ && token_)
        return S_OK;
    if (!engine_)
        return E_UNEXPECTED;
    if (!engine_->SetVoice(id))
        return E_INVALIDARG;  // no installed voice has that id
    token_ = std::move(voice);
    tokenId_ = id;
    return S_OK;
}

// Adds a reference for the caller. Returns E_FAIL when no voice is chosen, as before Initialize or
// after Terminate.
HRESULT SpeechModule::GetVoice(IUnknown** token)
{
    if (token == nullptr)
        return E_POINTER;
    *token = nullptr;
    if (!token_)
        return E_FAIL;
    ComPtr<IUnknown> shared = ComPtr<IUnknown>::Share(token_.Get());
    *token = shared.Detach();
    return S_OK;
}

// Stored even with no engine, and saved at Terminate. A rate set before Initialize is replaced by
// the stored settings.
HRESULT SpeechModule::SetRate(LONG rate)
{
    if (rate < zoraz::speech::kMinRate || rate > zoraz::speech::kMaxRate)
        return E_INVALIDARG;
    rate_ = rate;
    if (engine_)
        engine_->SetRate(rate);
    return S_OK;
}

HRESULT SpeechModule::GetRate(LONG* rate)
{
    if (rate == nullptr)
        return E_POINTER;
    *rate = rate_;
    return S_OK;
}

HRESULT SpeechModule::SetVolume(LONG volume)
{
    if (volume < zoraz::speech::kMinVolume || volume > zoraz::speech::kMaxVolume)
        return E_INVALIDARG;
    volume_ = volume;
    if (engine_)
        engine_->SetVolume(volume);
    return S_OK;
}

HRESULT SpeechModule::GetVolume(LONG* volume)
{
    if (volume == nullptr)
        return E_POINTER;
    *volume = volume_;
    return S_OK;
}

HRESULT SpeechModule::GetPages(CAUUID* pages)
{
    return zoraz::ReturnPages(pages, {&CLSID_TTSPropPage1});
}

// The list and its string are task memory, and the caller frees both. If the string cannot be
// made, the list is freed and the outputs stay null and 0.
HRESULT SpeechModule::GetCommands(char*** names, LONG* count)
{
    if (names == nullptr || count == nullptr)
        return E_POINTER;
    *names = nullptr;
    *count = 0;
    auto** list = static_cast<char**>(CoTaskMemAlloc(sizeof(char*)));
    if (list == nullptr)
        return E_OUTOFMEMORY;
    list[0] = CoTaskStrDup(kShowHide);
    if (list[0] == nullptr) {
        CoTaskMemFree(list);
        return E_OUTOFMEMORY;
    }
    *names = list;
    *count = 1;
    return S_OK;
}

HRESULT SpeechModule::InvokeCommand(const char* name)
{
    if (name == nullptr || std::strcmp(name, kShowHide) != 0)
        return E_INVALIDARG;
    ToggleSayIt();
    return S_OK;
}

// A toggle: the first call opens the window, the next call deletes it.
void SpeechModule::ToggleSayIt()
{
    if (sayIt_) {
        delete sayIt_.data();
        return;
    }
    // Text goes through Speak, clipped to kSayItLimit bytes of UTF-8 by the window.
    sayIt_ = CreateSayItWindow([this](const std::u16string& text) { Speak(text.c_str()); });
    sayIt_->show();
    sayIt_->raise();
}

void SpeechModule::OnNotice(const zoraz::speech::SpeechNotice& notice)
{
    if (!kernel_ || sayEvent_ == 0)
        return;
    // Keeps the module alive through FireEvent. A start notice sends the utterance number; any
    // other notice sends the pending count on the end event.
    ComPtr<SpeechModule> self = ComPtr<SpeechModule>::Share(this);  // a subscriber may remove the module
    if (notice.kind == zoraz::speech::SpeechNotice::Kind::Started)
        kernel_->FireEvent(sayEvent_, static_cast<LONG_PTR>(static_cast<ULONG>(notice.utterance)));
    else
        kernel_->FireEvent(sayEndEvent_, static_cast<LONG_PTR>(static_cast<ULONG>(notice.pending)));
}

}  // namespace zoraz::tts
