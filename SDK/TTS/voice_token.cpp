// Voice tokens.
#include "SDK/TTS/voice_token.h"

#include "platform/com/taskmem.h"

namespace zoraz::tts {
namespace {

// Copy hands a token's strings out as task-memory copies, which the caller frees with
// CoTaskMemFree. TokenId goes the other way: it asks any IUnknown for the voice token interface
// and copies its id into a std::string.
HRESULT Copy(const std::string& text, char** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = CoTaskStrDup(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT VoiceToken::GetId(char** id)
{
    return Copy(id_, id);
}

HRESULT VoiceToken::GetDescription(char** description)
{
    return Copy(description_, description);
}

std::string TokenId(IUnknown* token)
{
    ComPtr<IZorazVoiceToken> voice;
    // A null token, or one without the voice token interface, gives the same empty string as a
    // failed GetId.
    if (token == nullptr || FAILED(token->QueryInterface(IID_IZorazVoiceToken, voice.PutVoid())))
        return {};
    char* id = nullptr;
    if (FAILED(voice->GetId(&id)) || id == nullptr)
        return {};
    std::string text = id;
    // Frees the GetId copy once its text is taken.
    CoTaskMemFree(id);
    return text;
}

}  // namespace zoraz::tts
