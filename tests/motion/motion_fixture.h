// The motion detector's tests over the real kernel: Hubcore, Lensor and Watchet registered in a
// private registry, the video module on the virtual camera with an owner window, the detector
// loaded through the kernel, and a subscriber that records each "Motion.Detect" with the thread
// it arrived on.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/motion.h"
#include "interfaces/video.h"
#include "tests/media/media_test_support.h"
#include "tests/support/test_env.h"

namespace motiontest {

class DetectLog final : public zoraz::ComObject<DetectLog, IZorazEventSink> {
public:
    HRESULT OnEvent(LONG id, LONG param) override;
    IZorazKernel* kernel = nullptr;
    int detects = 0;
    int offThread = 0;  // deliveries on any thread but the apartment's
    std::function<void()> then;  // runs after each "Motion.Detect": how a test acts from inside one
    std::thread::id apartment = std::this_thread::get_id();

private:
    ~DetectLog() override = default;
};

class MotionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HRESULT LoadVideo();
    // Loads the detector through the kernel and finds IMotionDetect.
    HRESULT LoadMotion();
    void UnloadMotion();
    // Settings that make the virtual camera's ball trigger: every frame looked at, a few dozen
    // blob points enough.
    void Sensitive();
    // Pumps the event loop until `done` or `ms` milliseconds passed; whether `done` came true.
    bool PumpUntil(const std::function<bool()>& done, int ms);
    QImage Shown() { return owner_->grab().toImage(); }
    std::string Path(const std::string& name) const { return env_.Root() + "/" + name; }

    zoraz::test::TestEnvironment env_;
    ComPtr<IZorazKernel> kernel_;
    ComPtr<IZorazVideo> video_;
    ComPtr<IMotionDetect> motion_;
    ComPtr<DetectLog> log_;
    DWORD cookie_ = 0;
    std::unique_ptr<QWidget> owner_;
};

// Pixels that only the overlay makes: full blue with little red and green.
int OverlayPixels(const QImage& image);

// Every PNG file under `folder`, recursively, sorted.
std::vector<std::string> PngFiles(const std::string& folder);

}  // namespace motiontest
