// The speech tests' fixture: the kernel session with Sayfold registered, the module loaded
// through the kernel, utterances captured as WAV files under ZORAZ_AUDIO_OUT, and a
// subscriber to "TTS.Say" so a test can wait until the module has said everything.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/speech.h"
#include "platform/com/comptr.h"
#include "tests/sound/wav_reader.h"
#include "tests/support/kernel_session.h"

namespace ttstest {

class SayLog final : public zoraz::ComObject<SayLog, IZorazEventSink> {
public:
    HRESULT OnEvent(LONG id, LONG param) override;
    LONG sayId = 0;
    LONG sayEndId = 0;
    int started = 0;
    int ended = 0;
    std::vector<LONG> endParams;

private:
    ~SayLog() override = default;
};

class SpeechTest : public zoraz::test::KernelSessionTest {
protected:
    SpeechTest() : KernelSessionTest({"Sayfold.so"}) {}
    void SetUp() override;
    void TearDown() override;

    void Load();
    void Unload();

    // Speaks each text and waits until the module reports as many utterances ended.
    void SpeakAndWait(const std::vector<std::u16string>& texts);
    // Runs the event loop until `ended` utterance ends have been reported.
    bool WaitForEnds(int ended);

    std::vector<zoraz::test::Wave> Captured();
    std::string VoiceId();

    ComPtr<IZorazSpeech> speech_;
    ComPtr<SayLog> log_;
};

}  // namespace ttstest
