// The speech engine under the module: the rate scale, and an engine that can start again after
// the last one stopped.
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/speech/speech_engine.h"

namespace {

using zoraz::speech::WordsPerMinute;

TEST(SpeechRateScale, ZeroIsNormalAndEachStepATenthRootOfThree)
{
    struct Case {
        int rate;
        int wpm;
    };
    // Each step multiplies 175 by the tenth root of three and rounds, so rate 1 gives 175 × 1.116
    // ≈ 195.3, hence 195. Results are held between 80 and 449: rate 9 (about 470) gives 449 and
    // rate -8 (about 73) gives 80.
    const Case cases[] = {{0, 175}, {1, 195}, {-1, 157}, {5, 303}, {-5, 101}, {9, 449},
                          {10, 449}, {-10, 80}, {-9, 80}, {-8, 80}, {-7, 81}};
    for (const Case& c : cases)
        EXPECT_EQ(WordsPerMinute(c.rate), c.wpm) << c.rate;
    for (int r = -10; r < 10; ++r)
        EXPECT_LE(WordsPerMinute(r), WordsPerMinute(r + 1));
}

TEST(SpeechEngine, StartsAgainAfterTheLastEngineStopped)
{
    // Each round's engine is destroyed at the end of its iteration, before the next Create, so
    // later rounds start after the previous engine stopped.
    for (int round = 0; round < 3; ++round) {
        std::string error;
        std::unique_ptr<zoraz::speech::SpeechEngine> engine = zoraz::speech::SpeechEngine::Create({}, &error);
        ASSERT_TRUE(engine) << error;
        EXPECT_FALSE(engine->Voices().empty());
        EXPECT_FALSE(engine->DefaultVoiceId().empty());
        EXPECT_FALSE(engine->SetVoice("no/such-voice"));
        EXPECT_FALSE(engine->SetRate(11));
        EXPECT_FALSE(engine->SetVolume(-1));
    }
}

}  // namespace
