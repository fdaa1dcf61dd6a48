// The stand-in the reminder tests register in place of the speech server: a recording voice
// that keeps the exact texts and their order, without audio.
#pragma once

#include "interfaces/speech.h"
#include "platform/com/unknown.h"

namespace remindertest {

inline constexpr IID IID_IRecordingSpeech = {0x5E7C0001, 0x2B1D, 0x4E55, {0x91, 0x0A, 0, 0, 0, 0, 0, 0x01}};

// Answered by the recording voice (RecordingSpeech.so, registered as the speech module's class).
struct IRecordingSpeech : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IRecordingSpeech);
    // Slot 3. The number of texts Speak received so far.
    virtual HRESULT GetSpokenCount(ULONG* count) = 0;
    // Slot 4. The text of call `index` as a CoTaskMemAlloc copy; S_FALSE past the end.
    virtual HRESULT GetSpoken(ULONG index, char16_t** text) = 0;
    // Slot 5. Forgets what was said.
    virtual HRESULT Clear() = 0;

protected:
    ~IRecordingSpeech() = default;
};

}  // namespace remindertest
