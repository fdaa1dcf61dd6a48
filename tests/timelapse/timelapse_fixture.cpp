// The time-lapse tests' fixture.
#include "tests/timelapse/timelapse_fixture.h"

#include <QDir>
#include <algorithm>

#include "platform/media/frame_tap.h"

namespace timelapsetest {

// Paints the sample in place and always returns S_OK, including when it skips the sample.
HRESULT FramePainter::SampleCB(double, IMediaSample* sample)
{
    BYTE* data = nullptr;
    // 320 × 240 × 4 = 307200 bytes are needed; a smaller or unreadable sample passes on unpainted
    // and is not counted.
    if (FAILED(sample->GetPointer(&data)) || sample->GetSize() < width * height * 4)
        return S_OK;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = data + (y * width + x) * 4;
            bool top = y < height / 2;
            // Bytes 0 to 2 become 0, 0, 255 in the first half of the rows and 255, 255, 255 in the
            // rest, and byte 3 is left alone. In the blue-green-red order of 32-bit frames that is
            // red and white.
            p[0] = top ? 0 : 255;
            p[1] = top ? 0 : 255;
            p[2] = 255;
        }
    // Counts painted samples only; Preview waits on this counter.
    ++frames;
    return S_OK;
}

void TimeLapseTest::TearDown()
{
    // The interface reference is dropped and the preview stopped before RemoveModule. Its result
    // is ignored because a test may already have unloaded the module.
    timeLapse_.Reset();
    if (kernel_) {
        if (video_)
            video_->StopPreview();
        kernel_->RemoveModule(CLSID_TimeLapse);
    }
    VideoModuleTest::TearDown();
}

HRESULT TimeLapseTest::LoadTimeLapse()
{
    HRESULT hr = kernel_->AddModule(CLSID_TimeLapse);
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = kernel_->FindModuleInterface(IID_IZorazTimeLapse, timeLapse_.PutVoid())))
        return hr;
    // video_ is set last, whether the video module was already loaded or was brought in by the
    // time-lapse module's load.
    return kernel_->FindModuleInterface(IID_IZorazVideo, video_.PutVoid());
}

void TimeLapseTest::UnloadTimeLapse()
{
    timeLapse_.Reset();
    ASSERT_EQ(kernel_->RemoveModule(CLSID_TimeLapse), S_OK);
}

void TimeLapseTest::PaintFrames()
{
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(video_->LockFilterGraph(graph.Put(), FALSE), S_OK);
    ComPtr<IBaseFilter> tap;
    ASSERT_EQ(MediaCreateInstance(CLSID_SampleGrabber, IID_IBaseFilter, tap.PutVoid()), S_OK);
    ComPtr<ISampleGrabber> grabber;
    ASSERT_EQ(tap.As(&grabber), S_OK);
    painter_ = FramePainter::Make();
    ASSERT_EQ(grabber->SetCallback(painter_.Get(), 0), S_OK);
    // EXPECT rather than ASSERT, so a failed splice still reaches UnlockFilterGraph.
    EXPECT_EQ(zoraz::media::SpliceIntoPreview(graph.Get(), nullptr, tap.Get()), S_OK);
    ASSERT_EQ(video_->UnlockFilterGraph(), S_OK);
}

void TimeLapseTest::Preview()
{
    ASSERT_EQ(video_->StartPreview(), S_OK);
    // Frames flow in real time even while the test clock stands still.
    for (int i = 0; i < 50 && (!painter_ || painter_->frames.load() < 3); ++i)
        zoraz::test::Pump(100);
    zoraz::test::Pump(200);
}

std::vector<std::string> TimeLapseTest::Files(const std::string& folder) const
{
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
        names.push_back(name.toStdString());
    // Sorted by byte value, so expected lists compare exactly, capital suffixes included.
    std::sort(names.begin(), names.end());
    return names;
}

std::string TimeLapseTest::Folder(const std::string& name)
{
    // Path gives the name under the test's root, and mkpath also creates any missing parents.
    std::string path = Path(name);
    QDir().mkpath(QString::fromStdString(path));
    return path;
}

}  // namespace timelapsetest
