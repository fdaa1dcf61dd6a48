// The frame tap as the borrowers splice it: between the preview pin and the renderer, changing
// frames in place; the preview shows the change, the recording does not.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/media/frame_tap.h"
#include "tests/media/media_test_support.h"
#include "tests/support/test_env.h"

namespace zoraz::test {
namespace {

// Initialising this constant switches to the virtual devices before the media layer starts.
const bool kVirtual = UseVirtualDevices();

// Paints the top-left 32 × 32 pixels of every BGRx frame pure red.
class RedCorner final : public ISampleGrabberCB {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        *out = (iid == IID_IUnknown || iid == IID_ISampleGrabberCB) ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // The counts are fixed because the object lives on the test's stack: references taken by the
    // grabber never free it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // Writes blue 0, green 0 and red 255 into the first 32 pixels of each of the first 32 rows.
    // Rows are width × 4 bytes apart, so `width` must match the frame width and the frames must be
    // 4 bytes per pixel. Byte 3 is left unchanged.
    HRESULT SampleCB(double, IMediaSample* sample) override
    {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                BYTE* p = data + y * width * 4 + x * 4;
                p[0] = 0;
                p[1] = 0;
                p[2] = 255;
            }
        frames++;
        // Keeps the last sample's size, for the check against 320 × 240 × 4.
        size = sample->GetSize();
        return S_OK;
    }
    // Counts only the copies handed over when the callback is registered in buffer mode (1).
    HRESULT BufferCB(double, BYTE*, LONG) override
    {
        copies++;
        return S_OK;
    }
    int width = 320;
    std::atomic<int> frames{0};
    std::atomic<int> copies{0};
    std::atomic<LONG> size{0};
};

// The margins tolerate small colour changes from conversion between the frame and the screen or
// file.
bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// Splices a grabber between the preview pin and what it fed, as the frame taps do.
HRESULT Splice(CaptureGraph& g, ComPtr<IBaseFilter>* tap)
{
    HRESULT hr = MediaCreateInstance(CLSID_SampleGrabber, IID_IBaseFilter, tap->PutVoid());
    // Any failure to create the grabber is returned without touching the graph.
    return FAILED(hr) ? hr : zoraz::media::SpliceIntoPreview(g.graph.Get(), g.builder.Get(), tap->Get());
}

TEST(SampleGrabber, ChangesShowInThePreviewButNotInTheRecording)
{
    TestEnvironment env;
    std::string temp = env.Root() + "/LNS-tap", out = env.Root() + "/tap.avi";
    CaptureGraph g;
    ASSERT_EQ(g.Build(temp, false), S_OK);
    ComPtr<IBaseFilter> tap;
    ASSERT_EQ(Splice(g, &tap), S_OK);
    ComPtr<ISampleGrabber> grabber;
    ASSERT_EQ(tap.As(&grabber), S_OK);
    ScopedMediaType type;
    // The tap sits on the preview path, so its connected type is the preview pin's 320 × 240 RGB32
    // format.
    ASSERT_EQ(grabber->GetConnectedMediaType(&type), S_OK);
    const VIDEOINFOHEADER* info = VideoInfo(type.Get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(type->subtype, MEDIASUBTYPE_RGB32);
    EXPECT_EQ(info->bmiHeader.biWidth, 320);
    EXPECT_EQ(info->bmiHeader.biHeight, 240);
    EXPECT_EQ(info->bmiHeader.biBitCount, 32);

    RedCorner callback;
    ASSERT_EQ(grabber->SetCallback(&callback, 0), S_OK);
    ASSERT_EQ(grabber->SetBufferSamples(TRUE), S_OK);
    LONG size = 0;
    // Nothing has been buffered before the graph runs, so asking for the current buffer is a
    // wrong-state error.
    EXPECT_EQ(grabber->GetCurrentBuffer(&size, nullptr), VFW_E_WRONG_STATE);

    // The graph's video window is given a widget of the test's own, so that what the preview shows
    // can be grabbed as an image.
    QWidget owner;
    owner.resize(320, 240);
    ComPtr<IVideoWindow> window;
    ASSERT_EQ(g.graph.As(&window), S_OK);
    window->put_Owner(&owner);
    window->SetWindowPosition(0, 0, 320, 240);
    window->put_Visible(TRUE);
    owner.show();
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(1200);
    // The widget is grabbed while the graph still runs, so the picture is a live preview frame.
    QImage shown = owner.grab().toImage();
    ASSERT_EQ(g.control->Stop(), S_OK);
    EXPECT_GT(callback.frames.load(), 10);
    // 320 × 240 pixels × 4 bytes = 307200 bytes per sample.
    EXPECT_EQ(callback.size.load(), 320 * 240 * 4);
    // Pixel (5, 5) lies inside the painted corner and (200, 200) well outside it.
    EXPECT_TRUE(IsRed(shown.pixel(5, 5)));
    EXPECT_FALSE(IsRed(shown.pixel(200, 200)));

    // The latest frame, as changed by the callback.
    ASSERT_EQ(grabber->GetCurrentBuffer(&size, nullptr), S_OK);
    ASSERT_EQ(size, 320 * 240 * 4);
    std::vector<BYTE> frame(size);
    // A buffer one byte too small is refused with E_OUTOFMEMORY.
    LONG tooSmall = size - 1;
    EXPECT_EQ(grabber->GetCurrentBuffer(&tooSmall, frame.data()), E_OUTOFMEMORY);
    ASSERT_EQ(grabber->GetCurrentBuffer(&size, frame.data()), S_OK);
    // The first pixel's bytes are in BGRx order: red (byte 2) is 255 and blue (byte 0) is 0 after
    // the callback.
    EXPECT_EQ(frame[2], 255);
    EXPECT_EQ(frame[0], 0);

    // The recording's first frame has no red corner.
    std::u16string from = zoraz::media::ToUtf16(temp), to = zoraz::media::ToUtf16(out);
    ASSERT_EQ(g.builder->CopyCaptureFile(from.data(), to.data(), FALSE, nullptr), S_OK);
    std::string png = env.Root() + "/first.png";
    // The pipeline demuxes the copied AVI, converts it to RGB, and writes a single PNG snapshot of
    // the first frame.
    std::string command = "gst-launch-1.0 -q filesrc location='" + out +
                          "' ! avidemux ! videoconvert ! video/x-raw,format=RGB ! pngenc snapshot=true ! "
                          "filesink location='" + png + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage recorded(QString::fromStdString(png));
    ASSERT_FALSE(recorded.isNull());
    // The capture branch runs from the capture pin to the mux and does not pass through the tap,
    // so the recorded frame keeps its original colours.
    EXPECT_FALSE(IsRed(recorded.pixel(5, 5)));
}

TEST(SampleGrabber, OneShotLetsOneFramePassAndCopiesGoToBufferCallback)
{
    TestEnvironment env;
    CaptureGraph g;
    ASSERT_EQ(g.Build(env.Root() + "/LNS-oneshot", false), S_OK);
    ComPtr<IBaseFilter> tap;
    ASSERT_EQ(Splice(g, &tap), S_OK);
    ComPtr<ISampleGrabber> grabber;
    ASSERT_EQ(tap.As(&grabber), S_OK);
    RedCorner callback;
    // Only callback modes 0 (sample) and 1 (buffer) are accepted.
    EXPECT_EQ(grabber->SetCallback(&callback, 2), E_INVALIDARG);
    ASSERT_EQ(grabber->SetCallback(&callback, 1), S_OK);
    ASSERT_EQ(grabber->SetOneShot(TRUE), S_OK);
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(600);
    ASSERT_EQ(g.control->Stop(), S_OK);
    // In one-shot mode with buffer callbacks, the run delivers exactly one copy and never calls
    // SampleCB.
    EXPECT_EQ(callback.copies.load(), 1);
    EXPECT_EQ(callback.frames.load(), 0);
    // A new run lets one more through.
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(400);
    ASSERT_EQ(g.control->Stop(), S_OK);
    EXPECT_EQ(callback.copies.load(), 2);

    ComPtr<IBaseFilter> loose;
    ASSERT_EQ(MediaCreateInstance(CLSID_SampleGrabber, IID_IBaseFilter, loose.PutVoid()), S_OK);
    ComPtr<ISampleGrabber> unconnected;
    ASSERT_EQ(loose.As(&unconnected), S_OK);
    ScopedMediaType type;
    // A grabber that was never connected has no media type to report.
    EXPECT_EQ(unconnected->GetConnectedMediaType(&type), VFW_E_NOT_CONNECTED);
}

}  // namespace
}  // namespace zoraz::test
