// The time-lapse tests' fixture: the video module's fixture (Hubcore and Lensor in a private
// registry, the virtual camera) with Slowframe registered too (and checked for leaks at
// tear-down), the test clock standing at 09:05:07 on 3 March 2003, and a painter tap a test can
// put in front of the module's tap so that the frames it sees have known colours.
#pragma once

#include <atomic>
#include <string>

#include "interfaces/timelapse.h"
#include "platform/clock/test_clock.h"
#include "tests/avmodule/avmodule_fixture.h"

namespace timelapsetest {

using zoraz::clock::kTicksPerSecond;

// Paints each 32-bit frame: rows above the middle red, the rest white.
class FramePainter final : public zoraz::ComObject<FramePainter, ISampleGrabberCB> {
public:
    HRESULT SampleCB(double, IMediaSample* sample) override;
    HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }
    int width = 320, height = 240;
    std::atomic<int> frames{0};

private:
    ~FramePainter() override = default;
};

class TimeLapseTest : public avtest::VideoModuleTest {
protected:
    TimeLapseTest() : VideoModuleTest({"Slowframe.so"}) {}
    void TearDown() override;

    // Loads the time-lapse module through the kernel (which loads the video module when it is
    // missing) and finds both interfaces.
    HRESULT LoadTimeLapse();
    void UnloadTimeLapse();
    // Splices a FramePainter in front of the module's tap (the graph must be stopped).
    void PaintFrames();
    // Starts the preview and waits until frames pass.
    void Preview();
    // Moves the test clock on by `seconds`; the module's timer ticks on the way.
    void Advance(int seconds) { zoraz::clock::AdvanceTestClock(seconds * kTicksPerSecond); }
    // The folder's file names, sorted.
    std::vector<std::string> Files(const std::string& folder) const;
    std::string Folder(const std::string& name);

    zoraz::clock::ScopedTestClock clock_{SYSTEMTIME{2003, 3, 1, 3, 9, 5, 7, 42}};
    ComPtr<IZorazTimeLapse> timeLapse_;
    ComPtr<FramePainter> painter_;
};

}  // namespace timelapsetest
