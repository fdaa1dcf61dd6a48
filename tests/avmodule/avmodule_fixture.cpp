// The video module tests' fixture.
#include "tests/avmodule/avmodule_fixture.h"

#include <cstdlib>

#include "platform/com/connection.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"

namespace avtest {

HRESULT EventLog::OnEvent(LONG id, LONG)
{
    char* name = nullptr;
    if (kernel && SUCCEEDED(kernel->GetEventName(id, &name)) && name) {
        events.emplace_back(name);
        CoTaskMemFree(name);
    }
    return S_OK;
}

std::vector<std::string> EventLog::Take()
{
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
}

void VideoModuleTest::SetUp()
{
    zoraz::test::UseVirtualDevices();
    setenv("TMPDIR", env_.Root().c_str(), 1);
    ASSERT_EQ(zoraz::test::RegisterServer("Hubcore.so"), S_OK);
    ASSERT_EQ(zoraz::test::RegisterServer("Lensor.so"), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel, kernel_.PutVoid()),
              S_OK);
    log_ = EventLog::Make();
    log_->kernel = kernel_.Get();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(kernel_.As(&container), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IZorazEventSink, point.Put()), S_OK);
    ASSERT_EQ(point->Advise(log_->Identity(), &cookie_), S_OK);
}

void VideoModuleTest::TearDown()
{
    video_.Reset();
    if (kernel_) {
        kernel_->RemoveModule(CLSID_ZorazVideo);
        ComPtr<IConnectionPointContainer> container;
        ComPtr<IConnectionPoint> point;
        if (SUCCEEDED(kernel_.As(&container)) &&
            SUCCEEDED(container->FindConnectionPoint(IID_IZorazEventSink, point.Put())))
            point->Unadvise(cookie_);
    }
    log_->kernel = nullptr;
    kernel_.Reset();
    owner_.reset();
    unsetenv("TMPDIR");
    setenv("ZORAZ_VIRTUAL_DEVICES", "1", 1);
    unsetenv("ZORAZ_VIRTUAL_CAMERAS");
}

HRESULT VideoModuleTest::Load()
{
    HRESULT hr = kernel_->AddModule(CLSID_ZorazVideo);
    if (FAILED(hr))
        return hr;
    return kernel_->FindModuleInterface(IID_IZorazVideo, video_.PutVoid());
}

void VideoModuleTest::Unload()
{
    video_.Reset();
    ASSERT_EQ(kernel_->RemoveModule(CLSID_ZorazVideo), S_OK);
}

void VideoModuleTest::GiveOwner()
{
    owner_ = std::make_unique<QWidget>();
    owner_->resize(320, 300);
    owner_->show();
    ASSERT_EQ(video_->SetOwnerWindow(owner_.get()), S_OK);
}

HRESULT Capture(IZorazVideo* video, int ms, BOOL resume)
{
    HRESULT hr = video->StartCapture();
    if (FAILED(hr))
        return hr;
    zoraz::test::Pump(ms);
    return video->StopCapture(resume);
}

}  // namespace avtest
