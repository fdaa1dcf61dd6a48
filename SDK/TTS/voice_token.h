// Voice tokens: what IZorazSpeech::GetVoice hands out and SetVoice takes. A token names one
// installed voice by its stable id and carries its description for people.
#pragma once

#include <string>

#include "framework/com_object.h"

inline constexpr IID IID_IZorazVoiceToken = {0x3A58C07E, 0x6B9D, 0x48AE, {0xB0, 0x08, 0x93, 0x32, 0x8E, 0x68, 0xC8, 0xA2}};

// Implemented by the speech module's tokens; called by the module and its page.
struct IZorazVoiceToken : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IZorazVoiceToken);

    // Slot 3. The voice's id as a CoTaskMemAlloc UTF-8 string. E_POINTER for null.
    virtual HRESULT GetId(char** id) = 0;
    // Slot 4. The voice's description as a CoTaskMemAlloc UTF-8 string. E_POINTER for null.
    virtual HRESULT GetDescription(char** description) = 0;

protected:
    ~IZorazVoiceToken() = default;
};

namespace zoraz::tts {

class VoiceToken final : public zoraz::ComObject<VoiceToken, IZorazVoiceToken> {
public:
    VoiceToken(std::string id, std::string description) : id_(std::move(id)), description_(std::move(description)) {}

    HRESULT GetId(char** id) override;
    HRESULT GetDescription(char** description) override;

    const std::string& Id() const { return id_; }
    const std::string& Description() const { return description_; }

private:
    ~VoiceToken() override = default;

    std::string id_;
    std::string description_;
};

// The id of any token, or an empty string when it is not a voice token.
std::string TokenId(IUnknown* token);

}  // namespace zoraz::tts
