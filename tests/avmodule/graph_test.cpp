// The module's graph: the owner window and its aspect rule, the forced frame rate, exchanging
// compressors and devices while previewing, and a frame tap spliced in as the borrowers do.
#include <QImage>
#include <atomic>
#include <cstdlib>

#include "platform/media/frame_tap.h"
#include "tests/avmodule/avmodule_fixture.h"

namespace avtest {
namespace {

// Both helpers borrow the module's graph with LockFilterGraph and end the loan with
// UnlockFilterGraph before returning, on every path.
class GraphTest : public VideoModuleTest {
protected:
    // The filter connected to the camera's pin of `category`, by its name in the graph.
    std::u16string Downstream(const GUID& category)
    {
        ComPtr<IGraphBuilder> graph;
        EXPECT_EQ(video_->LockFilterGraph(graph.Put(), TRUE), S_OK);
        ComPtr<IBaseFilter> camera;
        graph->FindFilterByName(u"VideoCapture", camera.Put());
        ComPtr<ICaptureGraphBuilder2> builder;
        MediaCreateInstance(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, builder.PutVoid());
        builder->SetFiltergraph(graph.Get());
        ComPtr<IPin> pin, peer;
        std::u16string name;
        // The name stays empty when there is no "VideoCapture" filter, no pin of that category, or
        // the pin is unconnected.
        if (camera && SUCCEEDED(builder->FindPin(camera.Get(), PINDIR_OUTPUT, &category, &MEDIATYPE_Video, FALSE, 0,
                                                 pin.Put())) &&
            SUCCEEDED(pin->ConnectedTo(peer.Put()))) {
            PIN_INFO info{};
            peer->QueryPinInfo(&info);
            FILTER_INFO filter{};
            info.pFilter->QueryFilterInfo(&filter);
            name = filter.achName;
            // QueryPinInfo and QueryFilterInfo return pointers that carry a reference, so the
            // pin's filter and the graph are released by hand here.
            info.pFilter->Release();
            if (filter.pGraph)
                filter.pGraph->Release();
        }
        video_->UnlockFilterGraph();
        return name;
    }

    // The returned pointer keeps the camera filter alive after the loan ends, so tests can compare
    // filter identity across device changes.
    ComPtr<IBaseFilter> Camera()
    {
        ComPtr<IGraphBuilder> graph;
        EXPECT_EQ(video_->LockFilterGraph(graph.Put(), TRUE), S_OK);
        ComPtr<IBaseFilter> camera;
        graph->FindFilterByName(u"VideoCapture", camera.Put());
        video_->UnlockFilterGraph();
        return camera;
    }
};

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// The owner's outer size (borders and caption included), which the aspect rule works on.
QSize Outer(QWidget* w) { return w->frameGeometry().size(); }
// Qt resizes the inner size, so the border and caption difference is taken off; e.g. a frame 8 ×
// 30 larger than the client turns a wanted 640 × 300 into resize(632, 270).
void SetOuter(QWidget* w, QSize size) { w->resize(size - (Outer(w) - w->size())); }

TEST_F(GraphTest, OwnerKeepsThePicturesAspectRatio)
{
    ASSERT_EQ(Load(), S_OK);
    GiveOwner();
    // The owner takes the camera's size (320 × 240) at once.
    EXPECT_EQ(Outer(owner_.get()), QSize(320, 240));
    QWidget* picture = owner_->findChild<QWidget*>(QStringLiteral("VideoRendererWindow"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));

    struct Case {
        QSize set;
        QSize expected;
    };
    // The rule keeps 4:3 on the outer size: width 640 gives height 640·3/4 = 480; height 600 alone
    // gives width 600·4/3 = 800; width 333 gives 249.75, cut to 249.
    const Case cases[] = {
        {{640, 300}, {640, 480}},  // a new width sets the height
        {{640, 600}, {800, 600}},  // a new height alone sets the width
        {{800, 600}, {800, 600}},  // nothing changed
        {{333, 600}, {333, 249}},  // truncated, not rounded
    };
    for (const Case& c : cases) {
        SetOuter(owner_.get(), c.set);
        // The WM_SIZE message is passed to the module by hand; the module applies the aspect rule
        // only when it gets it.
        EXPECT_EQ(video_->OnOwnerMessage(WM_SIZE, 0, 0), S_OK);
        EXPECT_EQ(Outer(owner_.get()), c.expected);
        // The picture fills the owner inside its borders.
        EXPECT_EQ(picture->size(), owner_->size());
    }
    // Other messages change nothing.
    SetOuter(owner_.get(), {100, 100});
    // After a button message the 100 × 100 size, which breaks 4:3, stays as it is.
    EXPECT_EQ(video_->OnOwnerMessage(WM_LBUTTONDOWN, 0, 0), S_OK);
    EXPECT_EQ(Outer(owner_.get()), QSize(100, 100));

    EXPECT_EQ(video_->SetMaximized(TRUE), S_OK);
    EXPECT_TRUE(owner_->isMaximized());
    EXPECT_EQ(video_->SetMaximized(FALSE), S_OK);
    EXPECT_FALSE(owner_->isMaximized());
}

TEST_F(GraphTest, ForcedFrameRateReachesTheCameraAtTheNextBuild)
{
    ASSERT_EQ(Load(), S_OK);
    ASSERT_EQ(video_->SetFrameRate(7), S_OK);
    // The forced rate is checked only after an unload and a fresh load, when the graph is built
    // again.
    Unload();
    ASSERT_EQ(Load(), S_OK);
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(video_->LockFilterGraph(graph.Put(), FALSE), S_OK);
    ComPtr<IBaseFilter> camera;
    ASSERT_EQ(graph->FindFilterByName(u"VideoCapture", camera.Put()), S_OK);
    ComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(MediaCreateInstance(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, builder.PutVoid()), S_OK);
    ComPtr<IAMStreamConfig> config;
    ASSERT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(), IID_IAMStreamConfig,
                                     config.PutVoid()),
              S_OK);
    AM_MEDIA_TYPE* format = nullptr;
    ASSERT_EQ(config->GetFormat(&format), S_OK);
    // AvgTimePerFrame counts 100-nanosecond units: 10,000,000 / 7 = 1,428,571.
    EXPECT_EQ(VideoInfo(*format)->AvgTimePerFrame, 1428571);
    // GetFormat allocates the media type, so the caller frees it here.
    DeleteMediaType(format);
    EXPECT_EQ(video_->UnlockFilterGraph(), S_OK);

    ASSERT_EQ(video_->SetCaptureFile(Path("seven.avi").c_str()), S_OK);
    ASSERT_EQ(Capture(video_.Get(), 1500), S_OK);
    unsigned frames = 0, usPerFrame = 0;
    ASSERT_TRUE(zoraz::test::AviFrames(Path("seven.avi"), &frames, &usPerFrame));
    // The AVI header gives microseconds per frame: 1,000,000 / 7 = 142,857; 1.5 s at 7 fps is
    // about 10.5 frames, with 2.5 frames of slack for timing.
    EXPECT_EQ(usPerFrame, 142857u);
    EXPECT_NEAR(frames, 10.5, 2.5);
}

TEST_F(GraphTest, CompressorsChangeWhilePreviewing)
{
    ASSERT_EQ(Load(), S_OK);
    ASSERT_EQ(video_->StartPreview(), S_OK);
    ComPtr<IMoniker> jpeg = zoraz::test::Compressor(CLSID_VideoCompressorCategory, "jpegenc");
    ASSERT_EQ(video_->SetVideoCompressor(jpeg.Get()), S_OK);
    std::u16string compressorName = Downstream(PIN_CATEGORY_CAPTURE);
    // With a compressor set, the capture pin feeds it, no longer the multiplexer.
    EXPECT_NE(compressorName, u"AVI Mux");
    // The same compressor again touches nothing.
    ComPtr<IMoniker> again = zoraz::test::Compressor(CLSID_VideoCompressorCategory, "jpegenc");
    EXPECT_EQ(video_->SetVideoCompressor(again.Get()), S_OK);
    // Setting an equal compressor keeps the same filter downstream of the capture pin.
    EXPECT_EQ(Downstream(PIN_CATEGORY_CAPTURE), compressorName);
    ComPtr<IMoniker> alaw = zoraz::test::Compressor(CLSID_AudioCompressorCategory, "alawenc");
    ASSERT_EQ(video_->SetAudioCompressor(alaw.Get()), S_OK);

    ASSERT_EQ(video_->SetCaptureFile(Path("jpeg.avi").c_str()), S_OK);
    ASSERT_EQ(Capture(video_.Get(), 1000, TRUE), S_OK);
    zoraz::test::Discovered d = zoraz::test::Discover(Path("jpeg.avi"));
    ASSERT_TRUE(d.ok) << d.text;
    // The file's reported stream types confirm which encoders were really used.
    EXPECT_NE(d.text.find("image/jpeg"), std::string::npos) << d.text;
    EXPECT_NE(d.audio.find("audio/x-alaw"), std::string::npos) << d.text;

    // Clearing it: the capture pin feeds the multiplexer directly again.
    ASSERT_EQ(video_->SetVideoCompressor(nullptr), S_OK);
    ASSERT_EQ(video_->SetAudioCompressor(nullptr), S_OK);
    EXPECT_EQ(Downstream(PIN_CATEGORY_CAPTURE), u"AVI Mux");
    ComPtr<IMoniker> none;
    // With no compressor set, GetVideoCompressor answers S_FALSE instead of failing.
    EXPECT_EQ(video_->GetVideoCompressor(none.Put()), S_FALSE);
    ASSERT_EQ(video_->SetCaptureFile(Path("raw.avi").c_str()), S_OK);
    ASSERT_EQ(Capture(video_.Get(), 1000, TRUE), S_OK);
    d = zoraz::test::Discover(Path("raw.avi"));
    ASSERT_TRUE(d.ok) << d.text;
    EXPECT_NE(d.text.find("video/x-raw"), std::string::npos) << d.text;
    EXPECT_NE(d.audio.find("audio/x-raw"), std::string::npos) << d.text;
    EXPECT_EQ(video_->StopPreview(), S_OK);
}

TEST_F(GraphTest, VideoDeviceChangesWhilePreviewing)
{
    // Two virtual cameras must be in the environment before the module loads and lists its
    // devices.
    setenv("ZORAZ_VIRTUAL_CAMERAS", "2", 1);
    ASSERT_EQ(Load(), S_OK);
    GiveOwner();
    ASSERT_EQ(video_->StartPreview(), S_OK);
    ComPtr<IBaseFilter> before = Camera();
    auto cameras = zoraz::media::ListCategory(CLSID_VideoInputDeviceCategory);
    ASSERT_EQ(cameras.size(), 2u);
    // A moniker with the current friendly name leaves the graph alone.
    EXPECT_EQ(video_->SetVideoDevice(cameras[0].Get()), S_OK);
    // The same filter pointer shows that the graph was not rebuilt for a moniker naming the
    // current camera.
    EXPECT_EQ(Camera().Get(), before.Get());
    EXPECT_EQ(video_->SetVideoDevice(nullptr), E_INVALIDARG);

    ASSERT_EQ(video_->SetVideoDevice(cameras[1].Get()), S_OK);
    EXPECT_NE(Camera().Get(), before.Get());
    ComPtr<IMoniker> current;
    ASSERT_EQ(video_->GetVideoDevice(current.Put()), S_OK);
    EXPECT_EQ(zoraz::media::FriendlyName(current.Get()), "Test Bars Camera");
    // Events() returns everything since SetUp, so "+AV.Video" is the only event logged, even after
    // the device change.
    EXPECT_EQ(Events(), std::vector<std::string>{"+AV.Video"});
    // The preview goes on with the new camera: colour bars are painted.
    zoraz::test::Pump(800);
    QImage shown = owner_->grab().toImage();
    QRgb left = shown.pixel(shown.width() / 14, shown.height() / 4);
    // A channel sum above 400 means a light pixel, not the dark of an empty window.
    EXPECT_GT(qRed(left) + qGreen(left) + qBlue(left), 400) << std::hex << left;  // the grey bar
    ASSERT_EQ(video_->SetCaptureFile(Path("bars.avi").c_str()), S_OK);
    ASSERT_EQ(Capture(video_.Get(), 800, TRUE), S_OK);
    EXPECT_TRUE(zoraz::test::Discover(Path("bars.avi")).ok);

    // Not while capturing.
    ASSERT_EQ(video_->StartCapture(), S_OK);
    // Changing the camera is refused with E_FAIL while a capture runs, and the capture then stops
    // normally.
    EXPECT_EQ(video_->SetVideoDevice(cameras[0].Get()), E_FAIL);
    EXPECT_EQ(video_->StopCapture(FALSE), S_OK);
    // Sound can be taken away altogether.
    EXPECT_EQ(video_->SetAudioDevice(nullptr), S_OK);
    ComPtr<IMoniker> audio;
    EXPECT_EQ(video_->GetAudioDevice(audio.Put()), S_FALSE);
    EXPECT_EQ(video_->MuteAudio(), S_OK);
    // After the audio device is removed, muting returns S_OK and unmuting returns S_FALSE.
    EXPECT_EQ(video_->UnmuteAudio(), S_FALSE);
}

// Paints the top-left 32 × 32 pixels of each frame red, as a frame tap may change frames.
class RedCorner final : public zoraz::ComObject<RedCorner, ISampleGrabberCB> {
public:
    // Assumes a 320-pixel-wide 32-bit frame, as checked after splicing: pixel (x, y) starts at
    // byte (y·320 + x)·4, e.g. (1, 2) at 2564, and the bytes are blue, green, red, so 0, 0, 255 is
    // red.
    HRESULT SampleCB(double, IMediaSample* sample) override
    {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                data[(y * 320 + x) * 4] = 0;
                data[(y * 320 + x) * 4 + 1] = 0;
                data[(y * 320 + x) * 4 + 2] = 255;
            }
        ++frames;
        return S_OK;
    }
    // Not used: SetCallback with 0 selects SampleCB.
    HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }
    // Atomic because SampleCB runs on the streaming thread while the test reads the count.
    std::atomic<int> frames{0};

private:
    ~RedCorner() override = default;
};

TEST_F(GraphTest, AFrameTapSplicedIntoThePreviewChangesThePictureNotTheRecording)
{
    ASSERT_EQ(Load(), S_OK);
    // As the borrowers do it: lend the graph, find the camera's preview pin and what it feeds,
    // put a sample grabber between them, end the loan.
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(video_->LockFilterGraph(graph.Put(), FALSE), S_OK);
    ComPtr<IBaseFilter> tap;
    ASSERT_EQ(MediaCreateInstance(CLSID_SampleGrabber, IID_IBaseFilter, tap.PutVoid()), S_OK);
    ComPtr<ISampleGrabber> grabber;
    ASSERT_EQ(tap.As(&grabber), S_OK);
    auto callback = RedCorner::Make();
    // Every sample goes to the callback and none is buffered in the grabber.
    ASSERT_EQ(grabber->SetOneShot(FALSE), S_OK);
    ASSERT_EQ(grabber->SetBufferSamples(FALSE), S_OK);
    ASSERT_EQ(grabber->SetCallback(callback.Get(), 0), S_OK);
    // The splice is done while the graph is on loan, before UnlockFilterGraph hands it back to the
    // module.
    ASSERT_EQ(zoraz::media::SpliceIntoPreview(graph.Get(), nullptr, tap.Get()), S_OK);
    ASSERT_EQ(video_->UnlockFilterGraph(), S_OK);
    ScopedMediaType type;
    ASSERT_EQ(grabber->GetConnectedMediaType(&type), S_OK);
    // The connected format is 32-bit and 320 wide, the layout RedCorner writes into.
    EXPECT_EQ(VideoInfo(type.Get())->bmiHeader.biBitCount, 32);
    EXPECT_EQ(VideoInfo(type.Get())->bmiHeader.biWidth, 320);

    GiveOwner();
    ASSERT_EQ(video_->SetCaptureFile(Path("tapped.avi").c_str()), S_OK);
    ASSERT_EQ(video_->StartCapture(), S_OK);
    zoraz::test::Pump(1000);
    QImage shown = owner_->grab().toImage();
    ASSERT_EQ(video_->StopCapture(FALSE), S_OK);
    EXPECT_GT(callback->frames.load(), 10);
    // The shown preview has the red corner, and more than 10 frames in one second passed through
    // the tap.
    EXPECT_TRUE(IsRed(shown.pixel(4, 4)));

    std::string png = Path("first.png");
    // gst-launch decodes the recorded file and writes its first frame as a PNG; snapshot=true
    // stops after one frame, and the paths are single-quoted for the shell.
    std::string command = "gst-launch-1.0 -q filesrc location='" + Path("tapped.avi") +
                          "' ! avidemux ! videoconvert ! video/x-raw,format=RGB ! pngenc snapshot=true ! "
                          "filesink location='" + png + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage recorded(QString::fromStdString(png));
    ASSERT_FALSE(recorded.isNull());
    // The recorded frame has no red corner, since the tap sits on the preview branch only.
    EXPECT_FALSE(IsRed(recorded.pixel(4, 4)));
}

}  // namespace
}  // namespace avtest
