// The video module's tests: the kernel session with Lensor registered, the module loaded
// through the kernel on the virtual camera and microphone, an owner window, and a
// subscriber that records the "AV." events in order.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/video.h"
#include "platform/media/media.h"
#include "tests/media/media_test_support.h"
#include "tests/support/kernel_session.h"

namespace avtest {

// Records every event as "+AV.Video", "-AV.Capture", ...
class EventLog final : public zoraz::ComObject<EventLog, IZorazEventSink> {
public:
    HRESULT OnEvent(LONG id, LONG param) override;
    IZorazKernel* kernel = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> Take();

private:
    ~EventLog() override = default;
};

class VideoModuleTest : public zoraz::test::KernelSessionTest {
protected:
    // `more`: the servers of modules tested together with the video module ("Slowframe.so").
    explicit VideoModuleTest(std::vector<std::string> more = {})
        : KernelSessionTest([&] {
              more.insert(more.begin(), "Lensor.so");
              return more;
          }())
    {
    }
    void SetUp() override;
    void TearDown() override;

    // Loads the module through the kernel and finds IZorazVideo.
    HRESULT Load();
    void Unload();
    // Gives the module an owner window of 320 × 300, shown.
    void GiveOwner();
    std::string Path(const std::string& name) const { return env_.Root() + "/" + name; }
    // The state the events leave: previewing, capturing or stopped.
    std::vector<std::string> Events() { return log_->Take(); }

    ComPtr<IZorazVideo> video_;
    ComPtr<EventLog> log_;
    std::unique_ptr<QWidget> owner_;
};

// A capture of `ms` milliseconds: StartCapture, wait, StopCapture(resume).
HRESULT Capture(IZorazVideo* video, int ms, BOOL resume = FALSE);

}  // namespace avtest
