// The video module tests' fixture.
#include "tests/avmodule/avmodule_fixture.h"

#include <cstdlib>

#include "platform/com/taskmem.h"

namespace avtest {

// The event id is turned into its name through the kernel; the event is dropped when no kernel is
// set or no name comes back, and the name is freed with CoTaskMemFree once it has been copied.
HRESULT EventLog::OnEvent(LONG id, LONG)
{
    char* name = nullptr;
    if (kernel && SUCCEEDED(kernel->GetEventName(id, &name)) && name) {
        events.emplace_back(name);
        CoTaskMemFree(name);
    }
    return S_OK;
}

// Swapping with an empty vector clears the log, so each Take returns only the events since the one
// before.
std::vector<std::string> EventLog::Take()
{
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
}

// Virtual devices and TMPDIR are set before the kernel session starts so the loaded modules see
// them; the log gets its kernel and is advised only when the session's SetUp had no fatal failure.
void VideoModuleTest::SetUp()
{
    zoraz::test::UseVirtualDevices();
    setenv("TMPDIR", env_.Root().c_str(), 1);
    log_ = EventLog::Make();
    KernelSessionTest::SetUp();
    if (HasFatalFailure())
        return;
    log_->kernel = kernel_.Get();
    Advise(log_->Identity());
}

// The video interface is released before the kernel session is torn down; afterwards the
// environment goes back to one virtual device list with the extra cameras unset, for the next
// test.
void VideoModuleTest::TearDown()
{
    video_.Reset();
    KernelSessionTest::TearDown();
    log_->kernel = nullptr;
    owner_.reset();
    unsetenv("TMPDIR");
    setenv("ZORAZ_VIRTUAL_DEVICES", "1", 1);
    unsetenv("ZORAZ_VIRTUAL_CAMERAS");
}

HRESULT VideoModuleTest::Load()
{
    HRESULT hr = AddModule(CLSID_ZorazVideo);
    if (FAILED(hr))
        return hr;
    return FindModule(&video_);
}

void VideoModuleTest::Unload()
{
    video_.Reset();
    ASSERT_EQ(RemoveModule(CLSID_ZorazVideo), S_OK);
}

void VideoModuleTest::GiveOwner()
{
    owner_ = std::make_unique<QWidget>();
    owner_->resize(320, 300);
    owner_->show();
    ASSERT_EQ(video_->SetOwnerWindow(owner_.get()), S_OK);
}

// If StartCapture fails its error is returned at once and StopCapture is never called; otherwise
// the result is StopCapture's.
HRESULT Capture(IZorazVideo* video, int ms, BOOL resume)
{
    HRESULT hr = video->StartCapture();
    if (FAILED(hr))
        return hr;
    zoraz::test::Pump(ms);
    return video->StopCapture(resume);
}

}  // namespace avtest
