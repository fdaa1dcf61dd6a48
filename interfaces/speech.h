// IZorazSpeech: the text-to-speech module's voice.
#pragma once

#include "interfaces/ids.h"
#include "interfaces/module.h"
#include "platform/com/unknown.h"

// Implemented by the text-to-speech module; called by the reminders (Speak) and by the module's
// own property page. The module also answers IModuleCommands with the verb "Show/Hide", which
// toggles its "Say It" window.
struct IZorazSpeech : IModule {
    ZORAZ_INTERFACE_IID(IID_IZorazSpeech);

    // Slot 7. Speaks zero-terminated UTF-16 `text` in the background, behind what is already
    // queued, and returns at once with the engine's result.
    virtual HRESULT Speak(const char16_t* text) = 0;

    // Slot 8. Drops the current and all queued speech.
    virtual HRESULT StopSpeaking() = 0;

    // Slot 9. Chooses the voice: a voice token as GetVoice or the module's page hand it out.
    // E_POINTER for null; the current voice again changes nothing.
    virtual HRESULT SetVoice(IUnknown* token) = 0;

    // Slot 10. The current voice token, with one reference.
    virtual HRESULT GetVoice(IUnknown** token) = 0;

    // Slots 11, 12. Speaking rate, -10 (slowest) to 10; E_INVALIDARG outside. GetRate:
    // E_POINTER for null.
    virtual HRESULT SetRate(LONG rate) = 0;
    virtual HRESULT GetRate(LONG* rate) = 0;

    // Slots 13, 14. Volume, 0 to 100; E_INVALIDARG outside. GetVolume: E_POINTER for null.
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;

protected:
    ~IZorazSpeech() = default;
};
