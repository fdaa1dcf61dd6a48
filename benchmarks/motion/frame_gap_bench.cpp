// motion_frame_gap: does saving stall the picture? Runs the video module and the motion
// detector through the real kernel on a 1920 × 1080 virtual camera, lets the moving ball
// trigger one save of four pictures, and measures the gaps between frames painted in the video
// window: the longest gap in the two seconds before the trigger against the longest in the two
// seconds after it. Last line:
//   motion frame gap 1920x1080: before_ms=B during_save_ms=D frame_period_ms=P pictures=N
// where P is the median gap before the trigger: the rate the picture really runs at here.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "framework/com_object.h"
#include "interfaces/event_names.h"
#include "interfaces/kernel.h"
#include "interfaces/motion.h"
#include "interfaces/video.h"
#include "platform/com/connection.h"
#include "platform/com/runtime.h"
#include "tests/support/test_env.h"

namespace {

// Paint times of the video window, in milliseconds since start.
class PaintClock final : public QObject {
public:
    explicit PaintClock(const QElapsedTimer& clock) : clock_(clock) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints.push_back(clock_.nsecsElapsed() / 1e6);
        return false;
    }
    std::vector<double> paints;

private:
    const QElapsedTimer& clock_;
};

class TriggerClock final : public zoraz::ComObject<TriggerClock, IZorazEventSink> {
public:
    HRESULT OnEvent(LONG id, LONG) override
    {
        if (id == detectId && at < 0)
            at = clock->nsecsElapsed() / 1e6;
        return S_OK;
    }
    LONG detectId = 0;
    const QElapsedTimer* clock = nullptr;
    double at = -1;

private:
    ~TriggerClock() override = default;
};

// The median gap between paints in [from, to]: the period the picture actually runs at.
double MedianGap(const std::vector<double>& paints, double from, double to)
{
    std::vector<double> gaps;
    for (size_t i = 1; i < paints.size(); ++i)
        if (paints[i - 1] >= from && paints[i] <= to)
            gaps.push_back(paints[i] - paints[i - 1]);
    if (gaps.empty())
        return 0;
    std::sort(gaps.begin(), gaps.end());
    return gaps[gaps.size() / 2];
}

double LongestGap(const std::vector<double>& paints, double from, double to)
{
    double longest = 0;
    for (size_t i = 1; i < paints.size(); ++i)
        if (paints[i] > from && paints[i - 1] < to)
            longest = std::max(longest, paints[i] - paints[i - 1]);
    return longest;
}

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZORAZ_VIRTUAL_DEVICES", "1", 1);
    setenv("ZORAZ_REAL_DEVICES", "0", 1);
    setenv("ZORAZ_VIRTUAL_CAMERA_SIZE", "1920x1080", 1);
    QApplication app(argc, argv);
    zoraz::test::TestEnvironment env;
    for (const char* server : {"Hubcore.so", "Lensor.so", "Watchet.so"})
        if (zoraz::test::RegisterServer(server) != S_OK) {
            std::printf("cannot register %s\n", server);
            return 1;
        }
    ComPtr<IZorazKernel> kernel;
    ComPtr<IZorazVideo> video;
    ComPtr<IMotionDetect> motion;
    if (FAILED(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                                kernel.PutVoid())) ||
        FAILED(kernel->AddModule(CLSID_ZorazVideo)) ||
        FAILED(kernel->FindModuleInterface(IID_IZorazVideo, video.PutVoid()))) {
        std::printf("cannot load the video module\n");
        return 1;
    }
    QWidget owner;
    owner.resize(1920, 1080);
    owner.show();
    video->SetOwnerWindow(&owner);
    if (FAILED(kernel->AddModule(CLSID_MotionDetect)) ||
        FAILED(kernel->FindModuleInterface(IID_IMotionDetect, motion.PutVoid()))) {
        std::printf("cannot load the motion detector\n");
        return 1;
    }
    const std::string folder = env.Root() + "/pictures";
    std::filesystem::create_directories(folder);
    motion->SetSkip(2);
    motion->SetBlobs(200);
    motion->SetWait(100000);
    motion->SetSaveImage(TRUE);
    motion->SetSaveFrames(3);
    motion->SetSaveFolder(folder.c_str());

    QElapsedTimer clock;
    clock.start();
    PaintClock paints(clock);
    ComPtr<TriggerClock> trigger = TriggerClock::Make();
    trigger->clock = &clock;
    kernel->GetEventId(kEventMotionDetect, &trigger->detectId, nullptr);
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    kernel.As(&container);
    container->FindConnectionPoint(IID_IZorazEventSink, point.Put());
    point->Advise(trigger->Identity(), &cookie);

    video->StartPreview();
    for (QWidget* child : owner.findChildren<QWidget*>())
        child->installEventFilter(&paints);
    Pump(3000);  // the camera settles; a reference frame
    motion->SetRunning(TRUE);
    QElapsedTimer waited;
    waited.start();
    while (trigger->at < 0 && waited.elapsed() < 20000)
        Pump(20);
    Pump(2500);
    video->StopPreview();
    point->Unadvise(cookie);
    motion.Reset();
    video.Reset();
    kernel->RemoveModule(CLSID_MotionDetect);
    kernel->RemoveModule(CLSID_ZorazVideo);

    size_t pictures = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder))
        pictures += entry.is_regular_file() ? 1 : 0;
    if (trigger->at < 0 || paints.paints.size() < 10) {
        std::printf("no trigger or no frames painted (%zu paints)\n", paints.paints.size());
        return 1;
    }
    const double before = LongestGap(paints.paints, trigger->at - 2000, trigger->at - 100);
    const double during = LongestGap(paints.paints, trigger->at - 100, trigger->at + 2000);
    std::printf("paints: %zu, trigger at %.0f ms\n", paints.paints.size(), trigger->at);
    const double period = MedianGap(paints.paints, trigger->at - 2000, trigger->at - 100);
    std::printf("motion frame gap 1920x1080: before_ms=%.1f during_save_ms=%.1f frame_period_ms=%.1f pictures=%zu\n",
                before, during, period, pictures);
    return 0;
}
