// The speech tests' fixture.
#include "tests/tts/tts_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "SDK/TTS/voice_token.h"

namespace ttstest {
namespace {

// Not a timing check: a bound so a broken build fails instead of hanging.
constexpr int kPatienceMs = 120'000;

}  // namespace

HRESULT SayLog::OnEvent(LONG id, LONG param)
{
    if (id == sayId && sayId != 0) {
        ++started;
    } else if (id == sayEndId && sayEndId != 0) {
        ++ended;
        endParams.push_back(param);
    }
    return S_OK;
}

// A fatal failure in the base setup means no session exists, so the log is neither made nor
// advised.
void SpeechTest::SetUp()
{
    KernelSessionTest::SetUp();
    // Returning here leaves log_ empty; every helper below dereferences it, so a test must stop on
    // this failure.
    if (HasFatalFailure())
        return;
    log_ = SayLog::Make();
    Advise(log_->Identity());
}

void SpeechTest::TearDown()
{
    // The speech interface is released before the base tears the session down, so the fixture
    // holds no module reference past it.
    speech_.Reset();
    KernelSessionTest::TearDown();
}

void SpeechTest::Load()
{
    ASSERT_EQ(AddModule(CLSID_TextToSpeech), S_OK);
    ASSERT_EQ(FindModule(&speech_), S_OK);
    // Load must run before any wait: until these ids are filled in, OnEvent counts nothing.
    ASSERT_EQ(kernel_->GetEventId("TTS.Say", &log_->sayId, &log_->sayEndId), S_OK);
}

void SpeechTest::Unload()
{
    // Released before RemoveModule so the fixture holds no reference while the module is removed.
    speech_.Reset();
    ASSERT_EQ(RemoveModule(CLSID_TextToSpeech), S_OK);
}

void SpeechTest::SpeakAndWait(const std::vector<std::u16string>& texts)
{
    // The target is absolute. With 2 ends already logged and 3 texts, the wait is for ended >= 5,
    // so utterances from earlier calls do not count toward this one.
    const int target = log_->ended + static_cast<int>(texts.size());
    for (const auto& text : texts)
        ASSERT_EQ(speech_->Speak(text.c_str()), S_OK);
    ASSERT_TRUE(WaitForEnds(target));
}

bool SpeechTest::WaitForEnds(int ended)
{
    QElapsedTimer waited;
    waited.start();
    // Each pass runs the event loop for about 20 ms so the sink's events can arrive, until the
    // target or kPatienceMs is reached. The result is checked again afterwards, so a timeout
    // returns false.
    while (log_->ended < ended && waited.elapsed() < kPatienceMs) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return log_->ended >= ended;
}

std::vector<zoraz::test::Wave> SpeechTest::Captured()
{
    std::vector<zoraz::test::Wave> waves;
    for (const std::string& file : zoraz::test::CapturedFiles(env_.AudioOut())) {
        std::string error;
        auto wave = zoraz::test::ReadWave(file, &error);
        EXPECT_TRUE(wave) << file << ": " << error;
        if (wave)
            waves.push_back(std::move(*wave));
    }
    return waves;
}

std::string SpeechTest::VoiceId()
{
    ComPtr<IUnknown> token;
    EXPECT_EQ(speech_->GetVoice(token.Put()), S_OK);
    return zoraz::tts::TokenId(token.Get());
}

}  // namespace ttstest
