// The speech module through the real kernel: what it says reaches the captured sound with the
// rate and volume asked for, purging stops it, and its settings, voices and limits hold.
#include <climits>

#include "SDK/TTS/voice_token.h"
#include "platform/com/taskmem.h"
#include "platform/registry/regkey.h"
#include "tests/tts/tts_fixture.h"

namespace ttstest {
namespace {

// Registry key holding the module's Rate, Volume and Voice values.
constexpr const char* kKey = "Software\\Korvane\\Text-to-Speech";
const std::u16string kSentence = u"The blue pill is due at nine o'clock.";

// Twelve copies of one sentence, long enough that stopping partway gives a clearly shorter
// capture.
std::u16string LongText()
{
    std::u16string text;
    for (int i = 0; i < 12; ++i)
        text += u"This is a long reminder that goes on and on, so that it can be cut short. ";
    return text;
}

TEST_F(SpeechTest, FirstStartRunsOnDefaultsAndStoresThem)
{
    Load();
    LONG rate = 0, volume = 0;
    ASSERT_EQ(speech_->GetRate(&rate), S_OK);
    ASSERT_EQ(speech_->GetVolume(&volume), S_OK);
    // With nothing stored, the module starts at rate 5 and volume 10, and Unload writes these and
    // the chosen voice back.
    EXPECT_EQ(rate, 5);
    EXPECT_EQ(volume, 10);
    const std::string voice = VoiceId();
    EXPECT_FALSE(voice.empty());
    Unload();
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, kKey);
    EXPECT_EQ(key.ReadDword("Rate"), 5u);
    EXPECT_EQ(key.ReadDword("Volume"), 10u);
    EXPECT_EQ(key.ReadString("Voice"), voice);
}

TEST_F(SpeechTest, EachUtteranceBecomesAudibleSoundInOrder)
{
    Load();
    // Full volume so that both captures clear the peak threshold that separates speech from
    // silence.
    ASSERT_EQ(speech_->SetVolume(100), S_OK);
    SpeakAndWait({kSentence, u"Short."});
    std::vector<zoraz::test::Wave> waves = Captured();
    ASSERT_EQ(waves.size(), 2u);
    for (const auto& wave : waves) {
        EXPECT_GT(wave.samples.size(), 0u);
        EXPECT_EQ(wave.channels, 1);
        EXPECT_GT(wave.Peak(), 3000) << "audible speech, not silence";
    }
    EXPECT_GT(waves[0].Seconds(), waves[1].Seconds()) << "the long sentence came first";
    EXPECT_EQ(log_->started, 2);
    // The end notification's parameter reports what is still queued, so it is 0 after the last
    // utterance.
    EXPECT_EQ(log_->endParams.back(), 0) << "the last end says nothing more is queued";
    EXPECT_EQ(speech_->Speak(nullptr), E_POINTER);
}

TEST_F(SpeechTest, DurationFallsAsTheRateRises)
{
    Load();
    const LONG rates[] = {-10, -5, 0, 5, 10};
    for (LONG rate : rates) {
        ASSERT_EQ(speech_->SetRate(rate), S_OK);
        SpeakAndWait({kSentence});
    }
    std::vector<zoraz::test::Wave> waves = Captured();
    ASSERT_EQ(waves.size(), std::size(rates));
    for (size_t i = 1; i < waves.size(); ++i)
        EXPECT_LT(waves[i].Seconds(), waves[i - 1].Seconds()) << "rate " << rates[i];
    EXPECT_GT(waves.front().Seconds(), 2.5 * waves.back().Seconds()) << "the scale spans a wide range";
}

TEST_F(SpeechTest, LoudnessFollowsTheVolume)
{
    Load();
    // The rate is fixed at 0 so every capture has the same words at the same pace and only
    // loudness differs.
    ASSERT_EQ(speech_->SetRate(0), S_OK);
    const LONG volumes[] = {0, 10, 50, 100};
    for (LONG volume : volumes) {
        ASSERT_EQ(speech_->SetVolume(volume), S_OK);
        SpeakAndWait({kSentence});
    }
    std::vector<zoraz::test::Wave> waves = Captured();
    ASSERT_EQ(waves.size(), std::size(volumes));
    EXPECT_LT(waves[0].Rms(), 0.01 * waves[3].Rms()) << "volume 0 is silence";
    for (size_t i = 1; i < waves.size(); ++i)
        EXPECT_GT(waves[i].Rms(), waves[i - 1].Rms()) << "volume " << volumes[i];
    EXPECT_GT(waves[3].Rms(), 5 * waves[1].Rms());
}

TEST_F(SpeechTest, RateAndVolumeOutsideTheirScalesAreRefused)
{
    Load();
    // Known values are set first, so the refusals below can be shown to leave them unchanged.
    ASSERT_EQ(speech_->SetRate(-3), S_OK);
    ASSERT_EQ(speech_->SetVolume(40), S_OK);
    // Rate accepts -10 through 10 and volume 0 through 100, both inclusive, as the edge checks
    // further down confirm.
    for (LONG bad : {-11, 11, INT_MIN, INT_MAX})
        EXPECT_EQ(speech_->SetRate(bad), E_INVALIDARG) << bad;
    for (LONG bad : {-1, 101, 65535, INT_MIN})
        EXPECT_EQ(speech_->SetVolume(bad), E_INVALIDARG) << bad;
    LONG rate = 0, volume = 0;
    speech_->GetRate(&rate);
    speech_->GetVolume(&volume);
    EXPECT_EQ(rate, -3);
    EXPECT_EQ(volume, 40);
    for (LONG edge : {-10, 10})
        EXPECT_EQ(speech_->SetRate(edge), S_OK);
    for (LONG edge : {0, 100})
        EXPECT_EQ(speech_->SetVolume(edge), S_OK);
    EXPECT_EQ(speech_->GetRate(nullptr), E_POINTER);
    EXPECT_EQ(speech_->GetVolume(nullptr), E_POINTER);
}

TEST_F(SpeechTest, StopSpeakingDropsWhatIsQueuedAndCutsTheCurrentShort)
{
    Load();
    ASSERT_EQ(speech_->SetVolume(100), S_OK);
    // Speaks the long text without interruption to measure its full length for the comparison
    // below.
    SpeakAndWait({LongText()});
    const double whole = Captured().at(0).Seconds();

    const int before = log_->ended;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(speech_->Speak(LongText().c_str()), S_OK);
    ASSERT_EQ(speech_->StopSpeaking(), S_OK);
    ASSERT_TRUE(WaitForEnds(before + 1));
    std::vector<zoraz::test::Wave> waves = Captured();
    // The stop may come before any sound of the queued text, so one or two captures are possible:
    // the measured one, plus a shortened one if speaking had begun.
    ASSERT_LE(waves.size(), 2u) << "queued text was dropped";
    if (waves.size() == 2) {
        EXPECT_LT(waves[1].Seconds(), whole) << "the current utterance was cut short";
    }
    EXPECT_EQ(log_->endParams.back(), 0);

    SpeakAndWait({u"Still speaking."});
    EXPECT_EQ(Captured().size(), waves.size() + 1) << "speaking goes on after a purge";
}

TEST_F(SpeechTest, VoicesAreChosenByToken)
{
    Load();
    const std::string original = VoiceId();
    ComPtr<IUnknown> current;
    ASSERT_EQ(speech_->GetVoice(current.Put()), S_OK);
    EXPECT_EQ(speech_->SetVoice(current.Get()), S_OK);
    EXPECT_EQ(speech_->SetVoice(nullptr), E_POINTER);
    // The kernel object is no voice token, so this is E_NOINTERFACE rather than E_INVALIDARG.
    EXPECT_EQ(speech_->SetVoice(kernel_.Get()), E_NOINTERFACE);
    ComPtr<zoraz::tts::VoiceToken> unknown = zoraz::tts::VoiceToken::Make("no/such-voice", "Nobody");
    // A well-formed token for a voice that is not installed is refused and leaves the current
    // voice in place.
    EXPECT_EQ(speech_->SetVoice(unknown->Identity()), E_INVALIDARG);
    EXPECT_EQ(VoiceId(), original);

    // Picks a voice that differs from the current one, so the switch can be observed.
    const std::string other = original == "roa/fr" ? "gmw/de" : "roa/fr";
    ComPtr<zoraz::tts::VoiceToken> french = zoraz::tts::VoiceToken::Make(other, "");
    ASSERT_EQ(speech_->SetVoice(french->Identity()), S_OK);
    EXPECT_EQ(VoiceId(), other);
    ASSERT_EQ(speech_->SetVolume(100), S_OK);
    SpeakAndWait({u"Bonjour."});
    EXPECT_GT(Captured().at(0).Peak(), 3000);
    Unload();
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, kKey).ReadString("Voice"), other);
}

TEST_F(SpeechTest, StoredSettingsLoadAndDamagedOnesAreBroughtIntoRange)
{
    struct Case {
        const char* name;
        DWORD rate;
        DWORD volume;
        const char* voice;
        LONG expectRate;
        LONG expectVolume;
        bool defaultVoice;
    };
    // DWORDs are written raw, so -4 is stored as its 32-bit pattern and reads back as -4. In the
    // last case rate 99 is clamped to 10. Volume 0xFFFFFFFF comes back as 0, which shows it is
    // read as signed -1 and raised to the floor, not read as 4294967295 and lowered to 100.
    const Case cases[] = {
        {"values as stored", static_cast<DWORD>(-4), 70, "gmw/de", -4, 70, false},
        {"a voice no longer installed gives the default", 2, 30, "xx/gone", 2, 30, true},
        {"numbers out of range are clamped", 99, 0xFFFFFFFFu, "gmw/de", 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The key closes at the end of this block, before Load reads it. Each case overwrites
            // all three values, so nothing lingers from the previous case.
            RegKey key = RegKey::Create(HKEY_CURRENT_USER, kKey);
            key.WriteDword("Rate", c.rate);
            key.WriteDword("Volume", c.volume);
            key.WriteString("Voice", c.voice);
        }
        Load();
        LONG rate = 0, volume = 0;
        speech_->GetRate(&rate);
        speech_->GetVolume(&volume);
        EXPECT_EQ(rate, c.expectRate);
        EXPECT_EQ(volume, c.expectVolume);
        const std::string voice = VoiceId();
        if (c.defaultVoice) {
            EXPECT_NE(voice, c.voice);
        } else {
            EXPECT_EQ(voice, c.voice);
        }
        Unload();
        // The stored voice after Unload is the one the module used, so an uninstalled voice is
        // also replaced by the default in storage.
        EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, kKey).ReadString("Voice"), voice);
    }
}

TEST_F(SpeechTest, ReloadingKeepsOneSayEventThatLookupsFind)
{
    Load();
    Unload();
    // Loading a second time after Unload must not register another TTS.Say event.
    Load();
    ComPtr<IEnumZorazEvents> e;
    ASSERT_EQ(kernel_->EnumEvents(e.Put()), S_OK);
    EventRecord record{};
    ULONG fetched = 0;
    int says = 0;
    while (e->Next(1, &record, &fetched) == S_OK)
        says += std::u16string(record.name) == u"TTS.Say";
    EXPECT_EQ(says, 1);
    SpeakAndWait({u"Again."});  // the ends arrive under the id a lookup by name gives
    EXPECT_EQ(log_->started, 1);
}

TEST_F(SpeechTest, NamesItselfAndItsPage)
{
    Load();
    // 32 bytes leaves room for the 14-character name and its terminator.
    char name[32] = {};
    ASSERT_EQ(speech_->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "Text-to-Speech");
    CLSID clsid{};
    ASSERT_EQ(speech_->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TextToSpeech);
    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(speech_.As(&pages), S_OK);
    CAUUID list{};
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    ASSERT_EQ(list.cElems, 1u);
    EXPECT_EQ(list.pElems[0], CLSID_TTSPropPage1);
    CoTaskMemFree(list.pElems);
}

}  // namespace
}  // namespace ttstest
