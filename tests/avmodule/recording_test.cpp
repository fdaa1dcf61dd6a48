// Recordings made through the module: valid AVI files with the captured time, with and without
// compressor and sound; the temporary file stays; a capture file that cannot be written.
#include <filesystem>

#include <QElapsedTimer>

#include "tests/avmodule/avmodule_fixture.h"

namespace avtest {
namespace {

namespace fs = std::filesystem;

struct Kind {
    const char* label;
    bool audio;
    const char* videoCodec;
    const char* expected;
};

// The case's name, for failure messages.
void PrintTo(const Kind& c, std::ostream* os) { *os << c.label; }

class RecordingTest : public VideoModuleTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(RecordingTest, IsAValidAviOfTheCapturedTime)
{
    const Kind& k = GetParam();
    ASSERT_EQ(Load(), S_OK);
    if (!k.audio) {
        ASSERT_EQ(video_->SetAudioDevice(nullptr), S_OK);
    }
    if (*k.videoCodec) {
        ComPtr<IMoniker> codec = zoraz::test::Compressor(CLSID_VideoCompressorCategory, k.videoCodec);
        ASSERT_EQ(video_->SetVideoCompressor(codec.Get()), S_OK);
    }
    std::string out = Path("movie.avi");
    ASSERT_EQ(video_->SetCaptureFile(out.c_str()), S_OK);
    // A preallocated temporary file: the copy takes the recording only.
    std::string temp = Path("LNS-own.tmp");
    ASSERT_EQ(video_->SetTempFile(temp.c_str(), 20), S_OK);
    ASSERT_EQ(video_->StartPreview(), S_OK);
    zoraz::test::Pump(300);
    // The recording spans at least the pumped time and at most the time from starting to the
    // end of the stop; a loaded machine widens the gap between the two, so both bound it.
    QElapsedTimer outer;
    outer.start();
    ASSERT_EQ(video_->StartCapture(), S_OK);
    QElapsedTimer inner;
    inner.start();
    zoraz::test::Pump(1500);
    const double atLeast = inner.elapsed() / 1000.0;
    ASSERT_EQ(video_->StopCapture(TRUE), S_OK);
    const double atMost = outer.elapsed() / 1000.0;
    EXPECT_EQ(Events(), (std::vector<std::string>{"+AV.Video", "+AV.Capture", "-AV.Capture"}));

    zoraz::test::Discovered d = zoraz::test::Discover(out);
    ASSERT_TRUE(d.ok) << d.text;
    EXPECT_GE(d.seconds, atLeast - 0.15) << d.text;
    EXPECT_LE(d.seconds, atMost + 0.15) << d.text;
    EXPECT_NE(d.text.find(k.expected), std::string::npos) << d.text;
    EXPECT_EQ(!d.audio.empty(), k.audio) << d.text;
    unsigned frames = 0, usPerFrame = 0;
    ASSERT_TRUE(zoraz::test::AviFrames(out, &frames, &usPerFrame));
    EXPECT_GE(frames, atLeast * 30 - 2.5);
    EXPECT_LE(frames, atMost * 30 + 2.5);
    EXPECT_NEAR(frames, d.seconds * 30, 2.5) << d.text;
    EXPECT_EQ(fs::file_size(temp), 20u << 20);
    EXPECT_LT(fs::file_size(out), 20u << 20);
    EXPECT_EQ(video_->StopPreview(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordingTest,
                         ::testing::Values(Kind{"RawWithSound", true, "", "video/x-raw"},
                                           Kind{"JpegSilent", false, "jpegenc", "image/jpeg"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(VideoModuleTest, ACaptureFileThatCannotBeWrittenFailsTheStopAndKeepsTheRecording)
{
    ASSERT_EQ(Load(), S_OK);
    std::string temp = Path("LNS-keep.tmp");
    ASSERT_EQ(video_->SetTempFile(temp.c_str(), 0), S_OK);
    struct Case {
        std::string file;
        HRESULT result;
    };
    const Case cases[] = {
        {Path("no-such-folder/movie.avi"), HRESULT_PATH_NOT_FOUND},
        {temp + "/movie.avi", HRESULT_PATH_NOT_FOUND},
        {env_.Root(), E_INVALIDARG},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(video_->SetCaptureFile(c.file.c_str()), S_OK);
        EXPECT_EQ(Capture(video_.Get(), 600), c.result) << c.file;
        EXPECT_EQ(Events(), (std::vector<std::string>{"+AV.Capture", "-AV.Capture"})) << c.file;
        // The recording is still there and whole.
        ASSERT_TRUE(fs::exists(temp));
        EXPECT_TRUE(zoraz::test::Discover(temp).ok) << c.file;
    }
    // And it can still be saved somewhere else.
    ASSERT_EQ(video_->SetCaptureFile(Path("saved.avi").c_str()), S_OK);
    EXPECT_EQ(Capture(video_.Get(), 500), S_OK);
}

}  // namespace
}  // namespace avtest
