// The motion detector tests' fixture.
#include "tests/motion/motion_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "interfaces/event_names.h"
#include "platform/com/connection.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"

namespace motiontest {

// Counts only the motion event, found by looking up the event's name through the kernel. A null
// kernel, a failed lookup or a null name leave every count alone. Every path answers S_OK, so the
// sender never gets an error back from the test.
HRESULT DetectLog::OnEvent(LONG id, LONG)
{
    char* name = nullptr;
    if (kernel && SUCCEEDED(kernel->GetEventName(id, &name)) && name) {
        if (std::string(name) == kEventMotionDetect) {
            ++detects;
            // Compares against the thread that built this DetectLog, which `apartment` records at
            // construction.
            if (std::this_thread::get_id() != apartment)
                ++offThread;
            // The name comes back in task memory and is freed here, before `then` runs, so the
            // hook runs with no name held.
            CoTaskMemFree(name);
            if (then)
                then();
            return S_OK;
        }
        CoTaskMemFree(name);
    }
    return S_OK;
}

void MotionTest::SetUp()
{
    zoraz::test::UseVirtualDevices();
    // setenv changes this process's environment, which shell children inherit, so anything that
    // reads TMPDIR writes under the test's own folder. TearDown unsets it.
    setenv("TMPDIR", env_.Root().c_str(), 1);
    // An ASSERT inside this loop returns from SetUp at the first server that fails to register,
    // and reports that server's name.
    for (const char* server : {"Hubcore.so", "Lensor.so", "Watchet.so"})
        ASSERT_EQ(zoraz::test::RegisterServer(server), S_OK) << server;
    ASSERT_EQ(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel, kernel_.PutVoid()),
              S_OK);
    log_ = DetectLog::Make();
    // This is a raw pointer, so the log never keeps the kernel alive. TearDown clears it before
    // the kernel is released.
    log_->kernel = kernel_.Get();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(kernel_.As(&container), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IZorazEventSink, point.Put()), S_OK);
    // TearDown passes this cookie to Unadvise.
    ASSERT_EQ(point->Advise(log_->Identity(), &cookie_), S_OK);
}

void MotionTest::TearDown()
{
    // The test's interface pointers are released first, so the modules below are not removed while
    // the test still holds their interfaces.
    motion_.Reset();
    video_.Reset();
    // kernel_ is null when SetUp stopped at an assertion before creating it.
    if (kernel_) {
        kernel_->RemoveModule(CLSID_MotionDetect);
        kernel_->RemoveModule(CLSID_ZorazVideo);
        ComPtr<IConnectionPointContainer> container;
        ComPtr<IConnectionPoint> point;
        if (SUCCEEDED(kernel_.As(&container)) &&
            SUCCEEDED(container->FindConnectionPoint(IID_IZorazEventSink, point.Put())))
            point->Unadvise(cookie_);
    }
    // Cleared before the kernel is released, so a later event skips the name lookup instead of
    // calling through a released kernel.
    log_->kernel = nullptr;
    kernel_.Reset();
    // The owner window, which the video module was given, is destroyed only after that module and
    // the kernel are gone.
    owner_.reset();
    // Removes variables set by SetUp or by single tests, so none of them carries into the next
    // test.
    unsetenv("TMPDIR");
    unsetenv("ZORAZ_VIRTUAL_CAMERA_STILL");
    unsetenv("ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER");
}

HRESULT MotionTest::LoadVideo()
{
    HRESULT hr = kernel_->AddModule(CLSID_ZorazVideo);
    // The interface is looked up only if AddModule succeeded. Either failure returns its HRESULT,
    // and no owner window is made.
    if (FAILED(hr) || FAILED(hr = kernel_->FindModuleInterface(IID_IZorazVideo, video_.PutVoid())))
        return hr;
    owner_ = std::make_unique<QWidget>();
    owner_->resize(320, 240);
    owner_->show();
    return video_->SetOwnerWindow(owner_.get());
}

HRESULT MotionTest::LoadMotion()
{
    HRESULT hr = kernel_->AddModule(CLSID_MotionDetect);
    if (FAILED(hr))
        return hr;
    return kernel_->FindModuleInterface(IID_IMotionDetect, motion_.PutVoid());
}

void MotionTest::UnloadMotion()
{
    // Releases the interface first, as TearDown does; here the removal result is asserted.
    motion_.Reset();
    ASSERT_EQ(kernel_->RemoveModule(CLSID_MotionDetect), S_OK);
}

void MotionTest::Sensitive()
{
    motion_->SetSkip(0);
    motion_->SetWait(0);
    motion_->SetThreshold(15);
    motion_->SetBlobs(20);
    motion_->SetTriggerFrames(1);
}

bool MotionTest::PumpUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Each round checks `done` first, lets Qt handle events for at most 10 ms, then sleeps 5 ms so
    // the loop does not spin.
    while (timer.elapsed() < ms) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    // One last check once the time is up, so a condition made true by the final round still
    // counts. With ms of zero or less the loop never runs, and this is the only check.
    return done();
}

int OverlayPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            if (qBlue(p) > 235 && qRed(p) < 40 && qGreen(p) < 40)
                ++count;
        }
    return count;
}

std::vector<std::string> PngFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overload ends the walk on a missing or unreadable folder and returns what was
    // found, instead of throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".png")
            files.push_back(it->path().string());
    // Sorted by full path, so callers see the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace motiontest
