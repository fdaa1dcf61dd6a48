// zorazctl say and timers, end to end through the real kernel, timer and speech modules.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/com/hresult.h"
#include "tests/script/run_program.h"
#include "tests/sound/wav_reader.h"
#include "tests/support/test_env.h"

namespace {

using zoraz::test::RunProgram;

class HouseholdCli : public ::testing::Test {
protected:
    // Each test first registers the three server libraries; an ASSERT failure inside SetUp stops
    // the test before its body runs, and the streamed server name shows which library was refused.
    void SetUp() override
    {
        for (const char* server : {"Hubcore.so", "Ticklet.so", "Sayfold.so"})
            ASSERT_EQ(zoraz::test::RegisterServer(server), S_OK) << server;
    }
    std::vector<std::string> Captured() const
    {
        // Lists every file in the environment's audio output folder in directory order, which is
        // unspecified, so callers rely only on the count or on there being a single file.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(env_.AudioOut()))
            files.push_back(entry.path().string());
        return files;
    }
    zoraz::test::TestEnvironment env_;
};

TEST_F(HouseholdCli, SayWaitsUntilTheTextHasBeenSpoken)
{
    auto result = RunProgram("zorazctl", {"say", "Time to take your medication"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The program has ended, so the utterance must be complete on disk already.
    auto files = Captured();
    ASSERT_EQ(files.size(), 1u);
    auto wave = zoraz::test::ReadWave(files.front());
    ASSERT_TRUE(wave);
    // Half a second and an RMS above 100 rule out an empty or silent recording.
    EXPECT_GT(wave->Seconds(), 0.5);
    EXPECT_GT(wave->Rms(), 100.0);
}

// Every malformed command line here exits with 64, and the final Captured() check shows that no
// refused "say" wrote any audio.
TEST_F(HouseholdCli, SayAndTimersRefuseBadArguments)
{
    EXPECT_EQ(RunProgram("zorazctl", {"say"}).exitCode, 64);
    EXPECT_EQ(RunProgram("zorazctl", {"say", "a", "b"}).exitCode, 64);
    EXPECT_EQ(RunProgram("zorazctl", {"say", "--timeout", "x", "hello"}).exitCode, 64);
    EXPECT_EQ(RunProgram("zorazctl", {"timers", "extra"}).exitCode, 64);
    EXPECT_TRUE(Captured().empty());
}

TEST_F(HouseholdCli, TimersListsAnEmptyModule)
{
    auto result = RunProgram("zorazctl", {"timers"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "0 timers; expiries enabled\n");
}

TEST_F(HouseholdCli, NamesAMissingModule)
{
    // Removing Sayfold.so leaves the speech module unregistered, which the program must report
    // with status 78 and an error naming "text-to-speech".
    ASSERT_EQ(zoraz::test::UnregisterServer("Sayfold.so"), S_OK);
    auto result = RunProgram("zorazctl", {"say", "hello"});
    EXPECT_EQ(result.exitCode, 78) << result.err;
    EXPECT_NE(result.err.find("text-to-speech"), std::string::npos) << result.err;
}

}  // namespace
