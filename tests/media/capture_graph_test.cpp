// Capture graphs on the virtual devices: recordings that a real reader accepts, with the frame
// count their capture time implies; stream control on a running graph; the video window.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>
#include <filesystem>

#include "tests/media/media_test_support.h"
#include "tests/support/test_env.h"

namespace zoraz::test {
namespace {

const bool kVirtual = UseVirtualDevices();

// An empty codec string leaves the stream uncompressed, as the Raw cases' "video/x-raw" shows.
struct Recording {
    const char* label;
    bool audio;
    const char* videoCodec;
    const char* audioCodec;
    const char* videoCaps;  // expected in the reader's description
};

// The case's name, for failure messages.
void PrintTo(const Recording& c, std::ostream* os) { *os << c.label; }

// Each case gets a fresh environment with the capture file and the copy target in its root.
class MediaRecording : public ::testing::TestWithParam<Recording> {
protected:
    TestEnvironment env;
    std::string temp = env.Root() + "/LNS-capture";
    std::string out = env.Root() + "/out.avi";
};

TEST_P(MediaRecording, MakesAValidAviWithTheCapturedTime)
{
    const Recording& r = GetParam();
    CaptureGraph g;
    ASSERT_EQ(g.Build(temp, r.audio, r.videoCodec, r.audioCodec), S_OK);
    // Preview first, as the module does: nothing may reach the file meanwhile.
    ASSERT_EQ(g.Block(PIN_CATEGORY_CAPTURE, MEDIATYPE_Video, true), S_OK);
    if (r.audio) {
        ASSERT_EQ(g.Block(PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio, true), S_OK);
    }
    // The graph runs with the capture streams blocked: preview flows while the file gets nothing.
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(400);
    // The recording spans at least the pumped time and at most the time from opening the gate
    // to the end of Stop; a loaded machine widens the gap between the two, so both bound it.
    QElapsedTimer outer;
    outer.start();
    // The outer timer starts before the gate opens and the inner one after it, so the recording
    // must last between the two readings.
    ASSERT_EQ(g.Block(PIN_CATEGORY_CAPTURE, MEDIATYPE_Video, false), S_OK);
    if (r.audio) {
        ASSERT_EQ(g.Block(PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio, false), S_OK);
    }
    QElapsedTimer inner;
    inner.start();
    // atLeast is read after the pump returns, so a slow pump raises the lower bound along with the
    // real capture time.
    Pump(1500);
    const double atLeast = inner.elapsed() / 1000.0;
    ASSERT_EQ(g.control->Stop(), S_OK);
    const double atMost = outer.elapsed() / 1000.0;

    ComPtr<ICaptureGraphBuilder2> builder = g.builder;
    std::u16string from = zoraz::media::ToUtf16(temp), to = zoraz::media::ToUtf16(out);
    // Only the recording is copied out of the temporary file into out.avi.
    ASSERT_EQ(builder->CopyCaptureFile(from.data(), to.data(), FALSE, nullptr), S_OK);

    Discovered d = Discover(out);
    ASSERT_TRUE(d.ok) << d.text;
    // Each bound gets 0.15 s of slack for the streams starting and stopping.
    EXPECT_GE(d.seconds, atLeast - 0.15) << d.text;
    EXPECT_LE(d.seconds, atMost + 0.15) << d.text;
    EXPECT_NE(d.text.find(r.videoCaps), std::string::npos) << d.text;
    EXPECT_EQ(!d.audio.empty(), r.audio) << d.text;
    unsigned frames = 0, usPerFrame = 0;
    ASSERT_TRUE(AviFrames(out, &frames, &usPerFrame));
    // 33333 microseconds per frame is 30 frames a second, so 1.5 s should hold about 45 frames,
    // within 3.
    EXPECT_EQ(usPerFrame, 33333u);
    EXPECT_GE(static_cast<double>(frames), atLeast * 30 - 3.0);
    EXPECT_LE(static_cast<double>(frames), atMost * 30 + 3.0);
    // The header's frame count and the container's duration agree.
    EXPECT_NEAR(static_cast<double>(frames), d.seconds * 30, 3.0) << d.text;
    // The temporary file stays; the copy holds the recording only.
    EXPECT_TRUE(std::filesystem::exists(temp));
    // The copy cannot be larger than the temporary file it came from.
    EXPECT_LE(std::filesystem::file_size(out), std::filesystem::file_size(temp));
}

// The last argument names each case by its label, for example
// Kinds/MediaRecording.MakesAValidAviWithTheCapturedTime/JpegWithALaw.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MediaRecording,
    ::testing::Values(Recording{"Raw", false, "", "", "video/x-raw"},
                      Recording{"RawWithSound", true, "", "", "video/x-raw"},
                      Recording{"Jpeg", false, "jpegenc", "", "image/jpeg"},
                      Recording{"JpegWithALaw", true, "jpegenc", "alawenc", "image/jpeg"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MediaGraph, PreviewPaintsTheVideoWindowAndWritesNothing)
{
    TestEnvironment env;
    std::string temp = env.Root() + "/LNS-preview";
    CaptureGraph g;
    // Both capture streams are blocked before the run, so only preview data flows.
    ASSERT_EQ(g.Build(temp, true), S_OK);
    ASSERT_EQ(g.Block(PIN_CATEGORY_CAPTURE, MEDIATYPE_Video, true), S_OK);
    ASSERT_EQ(g.Block(PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio, true), S_OK);
    QWidget owner;
    owner.resize(320, 240);
    ComPtr<IVideoWindow> window;
    ASSERT_EQ(g.graph.As(&window), S_OK);
    // The video window is placed inside a widget and covers all of its 320 by 240.
    window->put_Owner(&owner);
    window->SetWindowPosition(0, 0, 320, 240);
    window->put_Visible(TRUE);
    owner.show();
    ASSERT_EQ(g.control->Run(), S_OK);
    // Running a graph that is already running succeeds again.
    EXPECT_EQ(g.control->Run(), S_OK);
    Pump(600);
    // The widget is grabbed while the graph still runs, before Stop.
    QImage shown = owner.grab().toImage();
    EXPECT_EQ(g.control->Stop(), S_OK);
    EXPECT_EQ(std::filesystem::file_size(temp), 0u);
    // The moving ball is white on black: a painted frame has both.
    bool white = false, black = false;
    // Sampling every second pixel in both directions is enough to find both the ball and the
    // background.
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2) {
            QRgb p = shown.pixel(x, y);
            white = white || (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200);
            black = black || (qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40);
        }
    EXPECT_TRUE(white && black);
    // Starting from Running shows that GetState really wrote Stopped.
    FILTER_STATE state = State_Running;
    EXPECT_EQ(g.control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
}

TEST(MediaGraph, ASecondRunOverwritesTheRecordingFromTheStart)
{
    TestEnvironment env;
    std::string temp = env.Root() + "/LNS-twice";
    std::string out = env.Root() + "/second.avi";
    CaptureGraph g;
    ASSERT_EQ(g.Build(temp, false), S_OK);
    // Nothing is blocked here, so the capture streams write from the first Run.
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(1500);
    ASSERT_EQ(g.control->Stop(), S_OK);
    auto firstSize = std::filesystem::file_size(temp);
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(500);
    ASSERT_EQ(g.control->Stop(), S_OK);
    // The shorter second recording sits in the longer file: only it is copied.
    EXPECT_EQ(std::filesystem::file_size(temp), firstSize);
    std::u16string from = zoraz::media::ToUtf16(temp), to = zoraz::media::ToUtf16(out);
    ASSERT_EQ(g.builder->CopyCaptureFile(from.data(), to.data(), FALSE, nullptr), S_OK);
    Discovered d = Discover(out);
    ASSERT_TRUE(d.ok) << d.text;
    // The copy is under 0.9 s, so it holds the 0.5 s second recording, not the 1.5 s first one.
    EXPECT_LT(d.seconds, 0.9);
    EXPECT_LT(std::filesystem::file_size(out), firstSize);
}

TEST(MediaGraph, MutedSoundBesideARunningPictureIsRecordedAsSilence)
{
    TestEnvironment env;
    std::string temp = env.Root() + "/LNS-mute";
    std::string out = env.Root() + "/mute.avi";
    CaptureGraph g;
    ASSERT_EQ(g.Build(temp, true), S_OK);
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(500);
    // Only the sound is blocked, for 0.7 s in the middle, while the picture keeps running
    // throughout.
    ASSERT_EQ(g.Block(PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio, true), S_OK);
    Pump(700);
    ASSERT_EQ(g.Block(PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio, false), S_OK);
    Pump(500);
    ASSERT_EQ(g.control->Stop(), S_OK);
    std::u16string from = zoraz::media::ToUtf16(temp), to = zoraz::media::ToUtf16(out);
    ASSERT_EQ(g.builder->CopyCaptureFile(from.data(), to.data(), FALSE, nullptr), S_OK);
    Discovered d = Discover(out);
    ASSERT_TRUE(d.ok) << d.text;
    EXPECT_FALSE(d.audio.empty());
    // The duration is about 0.5 + 0.7 + 0.5 = 1.7 s: the muted span still counts, recorded as
    // silence.
    EXPECT_NEAR(d.seconds, 1.7, 0.3);
}

TEST(MediaGraph, ACameraThatFailsMidStreamStopsWithoutHanging)
{
    TestEnvironment env;
    // The variable must be present while Build runs. It is removed right after, so later graphs in
    // the process get a working camera.
    setenv("ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER", "10", 1);
    CaptureGraph g;
    HRESULT built = g.Build(env.Root() + "/LNS-fail", false);
    unsetenv("ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER");
    ASSERT_EQ(built, S_OK);
    ASSERT_EQ(g.control->Run(), S_OK);
    // 1.2 s gives the camera time to fail while the graph runs.
    Pump(1200);
    // Stop must return after the failure, and the graph must still run and stop again.
    EXPECT_EQ(g.control->Stop(), S_OK);
    EXPECT_EQ(g.control->Run(), S_OK);
    EXPECT_EQ(g.control->Stop(), S_OK);
}

TEST(MediaGraph, GraphEditingRules)
{
    CaptureGraph g;
    TestEnvironment env;
    ASSERT_EQ(g.Build(env.Root() + "/LNS-edit", false), S_OK);
    ComPtr<IBaseFilter> found;
    // The camera is in the graph under the name "VideoCapture".
    EXPECT_EQ(g.graph->FindFilterByName(u"VideoCapture", found.Put()), S_OK);
    EXPECT_EQ(found.Get(), g.camera.Get());
    EXPECT_EQ(g.graph->FindFilterByName(u"Nothing", found.Put()), VFW_E_NOT_FOUND);
    // Adding the camera a second time is refused with the duplicate-name code, even under a new
    // name.
    EXPECT_EQ(g.graph->AddFilter(g.camera.Get(), u"Again"), VFW_E_DUPLICATE_NAME);

    ComPtr<IPin> preview, downstream;
    ASSERT_EQ(g.camera->FindPin(u"Preview", preview.Put()), S_OK);
    ASSERT_EQ(preview->ConnectedTo(downstream.Put()), S_OK);
    ComPtr<IPin> capture;
    ASSERT_EQ(g.camera->FindPin(u"Capture", capture.Put()), S_OK);
    // The downstream pin already has preview as its peer, so connecting capture to it is refused.
    EXPECT_EQ(g.graph->ConnectDirect(capture.Get(), downstream.Get(), nullptr), VFW_E_ALREADY_CONNECTED);
    EXPECT_EQ(g.graph->Disconnect(preview.Get()), S_OK);
    // A second disconnect of the same pin has nothing to undo and returns S_FALSE.
    EXPECT_EQ(g.graph->Disconnect(preview.Get()), S_FALSE);
    EXPECT_EQ(preview->ConnectedTo(downstream.Put()), VFW_E_NOT_CONNECTED);

    // A filter outside the graph cannot be connected.
    ComPtr<IBaseFilter> grabber;
    // The grabber is created but never added to the graph.
    ASSERT_EQ(MediaCreateInstance(CLSID_SampleGrabber, IID_IBaseFilter, grabber.PutVoid()), S_OK);
    ComPtr<IPin> grabberIn;
    ASSERT_EQ(grabber->FindPin(u"Input", grabberIn.Put()), S_OK);
    EXPECT_EQ(g.graph->ConnectDirect(preview.Get(), grabberIn.Get(), nullptr), VFW_E_NOT_IN_GRAPH);
    EXPECT_EQ(g.graph->RemoveFilter(grabber.Get()), VFW_E_NOT_FOUND);

    // Removing a filter breaks its connections.
    ComPtr<IPin> muxIn;
    // muxIn is the pin capture feeds, held so its state can be checked once the camera is gone.
    ASSERT_EQ(capture->ConnectedTo(muxIn.Put()), S_OK);
    EXPECT_EQ(g.graph->RemoveFilter(g.camera.Get()), S_OK);
    ComPtr<IPin> none;
    EXPECT_EQ(muxIn->ConnectedTo(none.Put()), VFW_E_NOT_CONNECTED);
    // After removal, the name no longer finds a filter.
    EXPECT_EQ(g.graph->FindFilterByName(u"VideoCapture", found.Put()), VFW_E_NOT_FOUND);
}

}  // namespace
}  // namespace zoraz::test
