// The speech tests' fixture.
#include "tests/tts/tts_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "SDK/TTS/voice_token.h"
#include "platform/com/connection.h"
#include "platform/com/runtime.h"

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

void SpeechTest::SetUp()
{
    ASSERT_EQ(zoraz::test::RegisterServer("Hubcore.so"), S_OK);
    ASSERT_EQ(zoraz::test::RegisterServer("Sayfold.so"), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel, kernel_.PutVoid()),
              S_OK);
    log_ = SayLog::Make();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(kernel_.As(&container), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IZorazEventSink, point.Put()), S_OK);
    ASSERT_EQ(point->Advise(log_->Identity(), &cookie_), S_OK);
}

void SpeechTest::TearDown()
{
    speech_.Reset();
    if (kernel_) {
        kernel_->RemoveModule(CLSID_TextToSpeech);
        ComPtr<IConnectionPointContainer> container;
        ComPtr<IConnectionPoint> point;
        if (SUCCEEDED(kernel_.As(&container)) &&
            SUCCEEDED(container->FindConnectionPoint(IID_IZorazEventSink, point.Put())))
            point->Unadvise(cookie_);
    }
    kernel_.Reset();
}

void SpeechTest::Load()
{
    ASSERT_EQ(kernel_->AddModule(CLSID_TextToSpeech), S_OK);
    ASSERT_EQ(kernel_->FindModuleInterface(IID_IZorazSpeech, speech_.PutVoid()), S_OK);
    ASSERT_EQ(kernel_->GetEventId("TTS.Say", &log_->sayId, &log_->sayEndId), S_OK);
}

void SpeechTest::Unload()
{
    speech_.Reset();
    ASSERT_EQ(kernel_->RemoveModule(CLSID_TextToSpeech), S_OK);
}

void SpeechTest::SpeakAndWait(const std::vector<std::u16string>& texts)
{
    const int target = log_->ended + static_cast<int>(texts.size());
    for (const auto& text : texts)
        ASSERT_EQ(speech_->Speak(text.c_str()), S_OK);
    ASSERT_TRUE(WaitForEnds(target));
}

bool SpeechTest::WaitForEnds(int ended)
{
    QElapsedTimer waited;
    waited.start();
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
    return sayfold::TokenId(token.Get());
}

}  // namespace ttstest
