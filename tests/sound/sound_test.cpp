// The sound output with ZORAZ_AUDIO_OUT: what goes in comes out as numbered WAV files, bad input
// fails cleanly, and stopping leaves whole files.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sound/sound.h"
#include "tests/sound/wav_reader.h"
#include "tests/support/test_env.h"

namespace {

using zoraz::test::CapturedFiles;
using zoraz::test::ReadWave;

// Returns frames × channels samples, interleaved by frame, at amplitude 8000; channel 0 carries
// the sine and every other channel carries it inverted at half level, so for 2 channels each frame
// is {v, -v/2}, with the -v/2 rounded on its own.
std::vector<int16_t> Tone(size_t frames, int channels, double hz, int rate)
{
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(int16_t(std::lround(8000.0 * std::sin(6.283185307 * hz * double(i) / rate) *
                                                  (c == 0 ? 1.0 : -0.5))));
    return samples;
}

class SoundOutput : public ::testing::Test {
protected:
    std::string Folder() const { return env_.AudioOut(); }
    std::vector<std::string> Files() const { return CapturedFiles(Folder()); }
    // Every entry of the folder, hidden ones included: nothing half-made may stay behind.
    size_t EntryCount() const
    {
        // Unlike Files(), this counts every entry whatever its name, so a leftover temporary file
        // makes it differ from Files().size().
        return size_t(std::distance(std::filesystem::directory_iterator(Folder()), {}));
    }
    void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    zoraz::test::TestEnvironment env_;
};

TEST_F(SoundOutput, PcmBecomesTheNextNumberedWaveWithExactlyItsSamples)
{
    // An existing 0007.wav means the next numbers have to be 0008 and 0009, which makes three
    // files in all.
    WriteFile(Folder() + "/0007.wav", zoraz::test::MakeWave({1, 2}, 8000, 1));
    const std::vector<int16_t> mono = Tone(4000, 1, 440, 8000);
    // 3000 stereo frames are 6000 samples, and PlayPcm16 takes the sample count (stereo.size()),
    // not the frame count.
    const std::vector<int16_t> stereo = Tone(3000, 2, 300, 44100);
    // With wait set to true, each call returns only after its file is written, so the files can be
    // checked right away.
    ASSERT_TRUE(PlayPcm16(mono.data(), mono.size(), 8000, 1, true));
    ASSERT_TRUE(PlayPcm16(stereo.data(), stereo.size(), 44100, 2, true));

    ASSERT_EQ(Files().size(), 3u);
    auto first = ReadWave(Folder() + "/0008.wav");
    auto second = ReadWave(Folder() + "/0009.wav");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->rate, 8000);
    EXPECT_EQ(first->channels, 1);
    // The samples must match exactly, with no resampling, padding or trimming.
    EXPECT_EQ(first->samples, mono);
    EXPECT_EQ(second->rate, 44100);
    EXPECT_EQ(second->channels, 2);
    EXPECT_EQ(second->samples, stereo);
    // Three entries and three numbered files mean nothing else was left in the folder.
    EXPECT_EQ(EntryCount(), 3u);
}

TEST_F(SoundOutput, WaveFilesAndMemoryImagesPlayTheirSamples)
{
    const std::vector<int16_t> samples = Tone(5000, 2, 500, 22050);
    // The same image is played once from disk and once from memory, and both copies must give back
    // the original samples and format.
    const std::string image = zoraz::test::MakeWave(samples, 22050, 2);
    const std::string path = env_.Root() + "/chime.wav";
    WriteFile(path, image);

    std::string error;
    ASSERT_TRUE(PlayWaveFile(path, true, &error)) << error;
    ASSERT_TRUE(PlayWaveMemory(image.data(), image.size(), true, &error)) << error;

    ASSERT_EQ(Files().size(), 2u);
    for (const std::string& file : Files()) {
        auto wave = ReadWave(file, &error);
        ASSERT_TRUE(wave) << file << ": " << error;
        EXPECT_EQ(wave->rate, 22050);
        EXPECT_EQ(wave->channels, 2);
        EXPECT_EQ(wave->samples, samples) << file;
    }
}

TEST_F(SoundOutput, UnplayableInputIsRefusedWithAReasonAndLeavesNothing)
{
    const std::string garbagePath = env_.Root() + "/garbage.wav";
    // 3000 identical bytes with no RIFF header.
    const std::string garbage(3000, '\x5A');
    WriteFile(garbagePath, garbage);
    // 20 bytes are the 12-byte RIFF header plus the fmt chunk's 8-byte header, so the image ends
    // right before the format data.
    const std::string truncated = zoraz::test::MakeWave(Tone(100, 1, 100, 8000), 8000, 1).substr(0, 20);

    struct Case {
        const char* name;
        std::function<bool(std::string*)> play;
    };
    const Case cases[] = {
        {"missing file", [&](std::string* e) { return PlayWaveFile(env_.Root() + "/none.wav", true, e); }},
        {"missing file, not waiting", [&](std::string* e) { return PlayWaveFile(env_.Root() + "/none.wav", false, e); }},
        {"file of garbage", [&](std::string* e) { return PlayWaveFile(garbagePath, true, e); }},
        {"image of garbage", [&](std::string* e) { return PlayWaveMemory(garbage.data(), garbage.size(), true, e); }},
        {"truncated image", [&](std::string* e) { return PlayWaveMemory(truncated.data(), truncated.size(), true, e); }},
        {"empty image", [&](std::string* e) { return PlayWaveMemory("", 0, true, e); }},
        {"null image", [&](std::string* e) { return PlayWaveMemory(nullptr, 10, true, e); }},
        {"rate 0", [&](std::string* e) { int16_t s[2] = {}; return PlayPcm16(s, 2, 0, 1, true, e); }},
        {"three channels", [&](std::string* e) { int16_t s[3] = {}; return PlayPcm16(s, 3, 8000, 3, true, e); }},
        {"null samples", [&](std::string* e) { return PlayPcm16(nullptr, 4, 8000, 1, true, e); }},
    };
    for (const Case& c : cases) {
        std::string error;
        // Each refusal must return false and also fill in a non-empty reason.
        EXPECT_FALSE(c.play(&error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // Stops anything still running, such as the not-waiting case, before the folder has to be
    // found empty.
    StopAllSounds();
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(SoundOutput, AStreamIsOneFileHoweverManyPieces)
{
    const std::vector<int16_t> samples = Tone(9000, 1, 700, 16000);
    std::string error;
    std::unique_ptr<PcmStream> stream = OpenPcmStream(16000, 1, &error);
    ASSERT_TRUE(stream) << error;
    // 9000 samples go in as nine writes of 1000; the min would shorten a last piece if the length
    // did not divide evenly.
    for (size_t at = 0; at < samples.size(); at += 1000)
        ASSERT_TRUE(stream->Write(samples.data() + at, std::min<size_t>(1000, samples.size() - at)));
    ASSERT_TRUE(stream->Finish(true, &error)) << error;
    // A stream that ends normally does not count as stopped.
    EXPECT_FALSE(stream->Stopped());

    // However many writes there were, the stream becomes one file holding every sample in order.
    ASSERT_EQ(Files().size(), 1u);
    auto wave = ReadWave(Files()[0]);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->samples, samples);
}

TEST_F(SoundOutput, StoppingKeepsAWholeFileOfWhatWasGivenAndRefusesMore)
{
    const std::vector<int16_t> samples = Tone(4000, 1, 700, 16000);
    std::unique_ptr<PcmStream> aborted = OpenPcmStream(16000, 1, nullptr);
    std::unique_ptr<PcmStream> stoppedByAll = OpenPcmStream(16000, 1, nullptr);
    std::unique_ptr<PcmStream> neverFed = OpenPcmStream(16000, 1, nullptr);
    ASSERT_TRUE(aborted && stoppedByAll && neverFed);
    // Aborted before any sound was written, and Finish still returns true.
    neverFed->Abort();
    EXPECT_TRUE(neverFed->Finish(true, nullptr));
    ASSERT_TRUE(aborted->Write(samples.data(), samples.size()));
    ASSERT_TRUE(stoppedByAll->Write(samples.data(), samples.size()));

    aborted->Abort();
    std::string error;
    EXPECT_TRUE(aborted->Finish(true, &error)) << "a stop is not a failure: " << error;
    EXPECT_TRUE(aborted->Stopped());
    // Once aborted, the stream refuses any more samples.
    EXPECT_FALSE(aborted->Write(samples.data(), samples.size()));

    StopAllSounds();
    // StopAllSounds also stops streams that are open but not finished, and they then refuse writes
    // just as an aborted stream does.
    EXPECT_TRUE(stoppedByAll->Stopped());
    EXPECT_FALSE(stoppedByAll->Write(samples.data(), samples.size()));
    EXPECT_TRUE(stoppedByAll->Finish(true, &error));

    // Whatever reached a file is a readable prefix of what was given (a stream stopped before it
    // had any sound leaves no file); no hidden parts remain.
    EXPECT_LE(Files().size(), 2u);
    for (const std::string& file : Files()) {
        auto wave = ReadWave(file, &error);
        ASSERT_TRUE(wave) << file << ": " << error;
        ASSERT_LE(wave->samples.size(), samples.size());
        EXPECT_TRUE(std::equal(wave->samples.begin(), wave->samples.end(), samples.begin()));
    }
    // Every entry is a numbered file, so neither stopping nor aborting left temporary parts
    // behind.
    EXPECT_EQ(EntryCount(), Files().size());
}

TEST_F(SoundOutput, ASoundNobodyWaitsForStillFinishesItsFile)
{
    const std::vector<int16_t> samples = Tone(2000, 1, 440, 8000);
    // With wait set to false the call returns at once, yet the file must still end up complete.
    ASSERT_TRUE(PlayPcm16(samples.data(), samples.size(), 8000, 1, false));
    // Not a timing check: a generous bound so a broken build fails instead of hanging.
    for (int i = 0; i < 600 && Files().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(Files().size(), 1u);
    auto wave = ReadWave(Files()[0]);
    ASSERT_TRUE(wave);
    // The file is read as soon as it appears, so it must already hold every sample by the time its
    // numbered name exists.
    EXPECT_EQ(wave->samples, samples);
}

}  // namespace
