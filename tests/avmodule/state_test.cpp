// The capture state machine: every transition with its result code and events, the graph loan
// rules, and a single instance per machine.
#include <functional>

#include "platform/com/runtime.h"

#include "tests/avmodule/avmodule_fixture.h"

namespace avtest {
namespace {

using EventList = std::vector<std::string>;

struct Step {
    const char* call;
    std::function<HRESULT(IZorazVideo*)> run;
    HRESULT result;
    EventList events;
};

class StateTest : public VideoModuleTest {};

TEST_F(StateTest, EveryTransitionGivesItsResultAndEvents)
{
    ASSERT_EQ(Load(), S_OK);
    GiveOwner();
    std::string out = Path("state.avi");
    const Step steps[] = {
        {"StopPreview when stopped", [](IZorazVideo* v) { return v->StopPreview(); }, S_OK, {}},
        {"StopCapture when stopped", [](IZorazVideo* v) { return v->StopCapture(FALSE); }, S_OK, {}},
        {"StartPreview", [](IZorazVideo* v) { return v->StartPreview(); }, S_OK, {"+AV.Video"}},
        {"StartPreview again", [](IZorazVideo* v) { return v->StartPreview(); }, S_OK, {}},
        {"StartCapture without file", [](IZorazVideo* v) { return v->StartCapture(); }, E_PENDING, {}},
        {"StopCapture while previewing", [](IZorazVideo* v) { return v->StopCapture(TRUE); }, E_FAIL, {}},
        {"SetOwnerWindow while running", [](IZorazVideo* v) { return v->SetOwnerWindow(nullptr); }, E_FAIL, {}},
        {"MuteAudio while previewing", [](IZorazVideo* v) { return v->MuteAudio(); }, S_OK, {"+AV.Mute"}},
        {"UnmuteAudio while previewing", [](IZorazVideo* v) { return v->UnmuteAudio(); }, S_OK, {"-AV.Mute"}},
        {"SetCaptureFile", [&](IZorazVideo* v) { return v->SetCaptureFile(out.c_str()); }, S_OK, {}},
        {"StartCapture from preview", [](IZorazVideo* v) { return v->StartCapture(); }, S_OK, {"+AV.Capture"}},
        {"StartCapture again", [](IZorazVideo* v) { return v->StartCapture(); }, S_OK, {}},
        {"StopPreview while capturing", [](IZorazVideo* v) { return v->StopPreview(); }, E_FAIL, {}},
        {"MuteAudio while capturing", [](IZorazVideo* v) { return v->MuteAudio(); }, S_OK, {"+AV.Mute"}},
        {"StopCapture back to preview", [](IZorazVideo* v) { return v->StopCapture(TRUE); }, S_OK, {"-AV.Capture"}},
        {"StartPreview while previewing", [](IZorazVideo* v) { return v->StartPreview(); }, S_OK, {}},
        {"StopPreview", [](IZorazVideo* v) { return v->StopPreview(); }, S_OK, {"-AV.Video"}},
        {"MuteAudio when stopped", [](IZorazVideo* v) { return v->MuteAudio(); }, S_OK, {}},
        {"UnmuteAudio when stopped", [](IZorazVideo* v) { return v->UnmuteAudio(); }, S_OK, {}},
        {"StartCapture from stopped", [](IZorazVideo* v) { return v->StartCapture(); }, S_OK, {"+AV.Capture"}},
        {"StopCapture to stopped", [](IZorazVideo* v) { return v->StopCapture(FALSE); }, S_OK, {"-AV.Capture"}},
        {"StopPreview after capture", [](IZorazVideo* v) { return v->StopPreview(); }, S_OK, {}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.run(video_.Get()), step.result) << step.call;
        EXPECT_EQ(Events(), step.events) << step.call;
        zoraz::test::Pump(step.result == S_OK && !step.events.empty() ? 300 : 0);
    }
    zoraz::test::Discovered d = zoraz::test::Discover(out);
    EXPECT_TRUE(d.ok) << d.text;
}

TEST_F(StateTest, GraphLoanRules)
{
    ASSERT_EQ(Load(), S_OK);
    ComPtr<IGraphBuilder> graph;
    EXPECT_EQ(video_->UnlockFilterGraph(), E_FAIL);
    EXPECT_EQ(video_->LockFilterGraph(nullptr, FALSE), E_POINTER);
    ASSERT_EQ(video_->StartPreview(), S_OK);
    EXPECT_EQ(video_->LockFilterGraph(graph.Put(), FALSE), E_PENDING);
    EXPECT_FALSE(graph);
    ASSERT_EQ(video_->LockFilterGraph(graph.Put(), TRUE), S_OK);
    ASSERT_TRUE(graph);
    ComPtr<IGraphBuilder> second;
    EXPECT_EQ(video_->LockFilterGraph(second.Put(), TRUE), E_PENDING);
    EXPECT_EQ(video_->StopPreview(), S_OK);
    Events();
    // While lent, the graph cannot be started.
    ASSERT_EQ(video_->SetCaptureFile(Path("loan.avi").c_str()), S_OK);
    EXPECT_EQ(video_->StartPreview(), E_PENDING);
    EXPECT_EQ(video_->StartCapture(), E_PENDING);
    EXPECT_EQ(Events(), EventList{});
    ComPtr<IBaseFilter> camera;
    EXPECT_EQ(graph->FindFilterByName(u"VideoCapture", camera.Put()), S_OK);
    EXPECT_EQ(video_->UnlockFilterGraph(), S_OK);
    EXPECT_EQ(video_->UnlockFilterGraph(), E_FAIL);
    EXPECT_EQ(video_->StartPreview(), S_OK);
    EXPECT_EQ(Events(), EventList{"+AV.Video"});
    EXPECT_EQ(video_->StopPreview(), S_OK);
}

TEST_F(StateTest, OnlyOneInstanceRunsOnTheMachine)
{
    ASSERT_EQ(Load(), S_OK);
    ComPtr<IZorazKernel> other;
    ASSERT_EQ(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel, other.PutVoid()),
              S_OK);
    EXPECT_EQ(other->AddModule(CLSID_ZorazVideo), E_FAIL);
    Unload();
    // Released with the first instance.
    EXPECT_EQ(other->AddModule(CLSID_ZorazVideo), S_OK);
    EXPECT_EQ(other->RemoveModule(CLSID_ZorazVideo), S_OK);
}

TEST_F(StateTest, WithoutACameraTheModuleLoadsButCannotShowOrRecord)
{
    setenv("ZORAZ_VIRTUAL_DEVICES", "0", 1);
    ASSERT_EQ(Load(), S_OK);
    ComPtr<IMoniker> device;
    EXPECT_EQ(video_->GetVideoDevice(device.Put()), S_FALSE);
    EXPECT_FALSE(device);
    ASSERT_EQ(video_->SetCaptureFile(Path("none.avi").c_str()), S_OK);
    EXPECT_EQ(video_->StartPreview(), E_FAIL);
    EXPECT_EQ(video_->StartCapture(), E_FAIL);
    ComPtr<IGraphBuilder> graph;
    EXPECT_EQ(video_->LockFilterGraph(graph.Put(), FALSE), E_FAIL);
    EXPECT_EQ(video_->SetMaximized(TRUE), E_PENDING);
    EXPECT_EQ(video_->StopPreview(), S_OK);
    EXPECT_EQ(video_->MuteAudio(), S_OK);
    EXPECT_EQ(video_->UnmuteAudio(), S_FALSE);
    EXPECT_EQ(Events(), EventList{});
}

// A camera that fails (here after a number of frames, as if unplugged) ends the preview by
// itself, once; the module is stopped and can show again, from the same camera or another.
TEST_F(StateTest, ACameraFailingDuringPreviewEndsThePreviewOnce)
{
    setenv("ZORAZ_VIRTUAL_CAMERAS", "2", 1);
    // Enough frames that the graph is running before the camera fails: a failure while it
    // starts fails the start itself.
    setenv("ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER", "12", 1);
    HRESULT loaded = Load();
    unsetenv("ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER");
    ASSERT_EQ(loaded, S_OK);
    GiveOwner();
    ASSERT_EQ(video_->StartPreview(), S_OK);
    zoraz::test::Pump(800);
    EXPECT_EQ(Events(), (EventList{"+AV.Video", "-AV.Video"}));
    // Stopped: nothing is left to end, and the graph can be lent as a stopped one.
    EXPECT_EQ(video_->StopPreview(), S_OK);
    EXPECT_EQ(video_->StopCapture(FALSE), S_OK);
    ComPtr<IGraphBuilder> graph;
    EXPECT_EQ(video_->LockFilterGraph(graph.Put(), FALSE), S_OK);
    EXPECT_EQ(video_->UnlockFilterGraph(), S_OK);
    EXPECT_EQ(Events(), EventList{});

    // The camera is back, and fails again after its frames: shown and ended again, or, when it
    // fails while the graph starts, refused without a trace.
    HRESULT again = video_->StartPreview();
    zoraz::test::Pump(800);
    if (again == S_OK)
        EXPECT_EQ(Events(), (EventList{"+AV.Video", "-AV.Video"}));
    else
        EXPECT_EQ(again, E_FAIL);
    EXPECT_EQ(Events(), EventList{});

    // Another camera: its preview goes on until stopped.
    auto cameras = zoraz::media::ListCategory(CLSID_VideoInputDeviceCategory);
    ASSERT_EQ(cameras.size(), 2u);
    ASSERT_EQ(video_->SetVideoDevice(cameras[1].Get()), S_OK);
    ASSERT_EQ(video_->StartPreview(), S_OK);
    zoraz::test::Pump(500);
    EXPECT_EQ(Events(), EventList{"+AV.Video"});
    EXPECT_EQ(video_->StopPreview(), S_OK);
    EXPECT_EQ(Events(), EventList{"-AV.Video"});
}

// A camera that fails during a capture: what was recorded up to then is finalised and copied to
// the capture file, and the capture ends before the preview, as the stop methods would end them.
TEST_F(StateTest, ACameraFailingDuringCaptureKeepsTheRecording)
{
    setenv("ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER", "20", 1);
    HRESULT loaded = Load();
    unsetenv("ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER");
    ASSERT_EQ(loaded, S_OK);
    GiveOwner();
    std::string out = Path("lost.avi");
    ASSERT_EQ(video_->SetCaptureFile(out.c_str()), S_OK);
    ASSERT_EQ(video_->StartPreview(), S_OK);
    ASSERT_EQ(video_->StartCapture(), S_OK);
    zoraz::test::Pump(1200);
    EXPECT_EQ(Events(), (EventList{"+AV.Video", "+AV.Capture", "-AV.Capture", "-AV.Video"}));
    EXPECT_EQ(video_->StopCapture(TRUE), S_OK);
    EXPECT_EQ(video_->StopPreview(), S_OK);
    EXPECT_EQ(Events(), EventList{});

    zoraz::test::Discovered d = zoraz::test::Discover(out);
    ASSERT_TRUE(d.ok) << d.text;
    EXPECT_GT(d.seconds, 0.0) << d.text;
    unsigned frames = 0, usPerFrame = 0;
    ASSERT_TRUE(zoraz::test::AviFrames(out, &frames, &usPerFrame));
    // Every frame the camera gave while recording is kept: at most the 20 it gave in all.
    EXPECT_GT(frames, 0u);
    EXPECT_LE(frames, 20u);
}

}  // namespace
}  // namespace avtest
