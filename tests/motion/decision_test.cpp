// The frame callback's and the worker's decisions, driven step by step without threads: skip
// and wait counting, trigger counting, calibration, saving and the overlay.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SDK/motion/detector.h"

namespace motiontest {
namespace {

using zoraz::motion::Detector;
using zoraz::motion::FrameGeometry;

constexpr FrameGeometry kGeometry{16, 12, 32};

// Records what the detector asks of its module; runs the worker's step at once when asked.
class Host final : public zoraz::motion::DetectorHost {
public:
    void FrameReady() override
    {
        ++handed;
        if (detector)
            detector->AnalyseHandedFrame();
    }
    void SaveFrame(const uint8_t* bytes, size_t size) override { saved.emplace_back(bytes, bytes + size); }
    void Triggered() override { ++triggers; }

    Detector* detector = nullptr;
    int handed = 0;
    int triggers = 0;
    std::vector<std::vector<uint8_t>> saved;
};

// Two scenes that differ everywhere, and a grey one.
std::vector<uint8_t> Scene(uint8_t value) { return std::vector<uint8_t>(kGeometry.FrameSize(), value); }
const std::vector<uint8_t> kDark = Scene(20), kBright = Scene(220);

class DetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_.detector = &detector_;
        ASSERT_TRUE(detector_.Prepare(kGeometry));
        Set(&zoraz::motion::SharedSettings::skip, 0);
        Set(&zoraz::motion::SharedSettings::wait, 0);
        Set(&zoraz::motion::SharedSettings::blobs, 1);
    }
    void Set(std::atomic<int32_t> zoraz::motion::SharedSettings::*field, int32_t value)
    {
        (detector_.settings.*field).store(value);
        detector_.settings.changed.store(1);
    }
    // Passes a copy of `scene` through the callback; returns the frame as it leaves.
    std::vector<uint8_t> Pass(const std::vector<uint8_t>& scene)
    {
        std::vector<uint8_t> frame = scene;
        detector_.OnSample(frame.data(), frame.size());
        return frame;
    }
    static bool Marked(const std::vector<uint8_t>& out, const std::vector<uint8_t>& in) { return out != in; }

    Host host_;
    Detector detector_{&host_};
};

// A sequence of scenes, each analysed against the previous one, and the triggers expected
// after each.
struct TriggerCase {
    const char* name;
    int32_t triggerFrames;
    std::string scenes;    // 'D' dark, 'B' bright; the first only becomes the reference
    std::vector<int> triggersAfter;
};
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class TriggerCounting : public DetectorTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerCounting, FiresWhenEnoughMotionFramesRunTogether)
{
    const TriggerCase c = GetParam();
    Set(&zoraz::motion::SharedSettings::triggerFrames, c.triggerFrames);
    detector_.SetRunning(true);
    std::vector<int> triggers;
    for (char s : c.scenes) {
        Pass(s == 'D' ? kDark : kBright);
        triggers.push_back(host_.triggers);
    }
    EXPECT_EQ(triggers, c.triggersAfter);
    EXPECT_EQ(host_.handed, static_cast<int>(c.scenes.size())) << "with Skip and Wait 0 every frame is analysed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerCounting,
    ::testing::Values(
        // Two motion frames and a still one do not trigger; the count starts again.
        TriggerCase{"Three_TwoThenStill", 3, "DBDDBDB", {0, 0, 0, 0, 0, 0, 1}},
        TriggerCase{"Three_ThreeInARowTwice", 3, "DBDBDBD", {0, 0, 0, 1, 1, 1, 2}},
        TriggerCase{"Zero_FirstMotionFrame", 0, "DBBD", {0, 1, 1, 2}},
        TriggerCase{"One_FirstMotionFrame", 1, "DBBD", {0, 1, 1, 2}},
        TriggerCase{"Negative_Never", -1, "DBDB", {0, 0, 0, 0}},
        TriggerCase{"StillScene_Never", 1, "DDDDD", {0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

TEST_F(DetectorTest, FirstSkipFramesAfterAStartAreNotAnalysed)
{
    Set(&zoraz::motion::SharedSettings::skip, 3);
    detector_.SetRunning(true);
    for (int i = 0; i < 3; ++i)
        Pass(i % 2 ? kDark : kBright);
    EXPECT_EQ(host_.handed, 0);
    Pass(kDark);
    EXPECT_EQ(host_.handed, 1);
    // Then every Skip + 1-th frame.
    for (int i = 0; i < 3; ++i)
        Pass(kBright);
    EXPECT_EQ(host_.handed, 1);
    Pass(kBright);
    EXPECT_EQ(host_.handed, 2);
}

TEST_F(DetectorTest, StoppedPassesFramesUnchangedAtOnce)
{
    detector_.SetRunning(true);
    Pass(kDark);
    Pass(kBright);  // a motion frame: the mask is set
    EXPECT_TRUE(Marked(Pass(kDark), kDark)) << "the overlay shows while running";
    detector_.SetRunning(false);
    EXPECT_FALSE(Marked(Pass(kDark), kDark));
    EXPECT_FALSE(Marked(Pass(kBright), kBright));
    EXPECT_EQ(host_.handed, 3);
}

TEST_F(DetectorTest, CalibrationShowsTheOverlayButNeitherFiresNorSavesNorWaits)
{
    Set(&zoraz::motion::SharedSettings::saveImage, 1);
    Set(&zoraz::motion::SharedSettings::saveFrames, 3);
    Set(&zoraz::motion::SharedSettings::wait, 5);
    detector_.ToggleCalibrating();
    detector_.SetRunning(true);
    Pass(kDark);
    Pass(kBright);
    EXPECT_EQ(host_.triggers, 0);
    EXPECT_TRUE(host_.saved.empty());
    EXPECT_EQ(detector_.FramesToSave(), 0);
    EXPECT_EQ(detector_.SkipCountdown(), 0) << "no Wait period";
    EXPECT_EQ(detector_.Consecutive(), 0u) << "the count still resets at TriggerFrames";
    EXPECT_TRUE(Marked(Pass(kBright), kBright)) << "what it would detect shows";
    // A still frame under calibration clears the overlay.
    Pass(kBright);
    EXPECT_FALSE(Marked(Pass(kBright), kBright));

    detector_.ToggleCalibrating();
    Pass(kDark);
    EXPECT_EQ(host_.triggers, 1);
    EXPECT_EQ(host_.saved.size(), 1u);
}

TEST_F(DetectorTest, TriggerSavesTheTriggeringFrameAndTheNextOnesUnmarkedThenWaits)
{
    Set(&zoraz::motion::SharedSettings::saveImage, 1);
    Set(&zoraz::motion::SharedSettings::saveFrames, 3);
    Set(&zoraz::motion::SharedSettings::wait, 2);
    detector_.SetRunning(true);
    Pass(kDark);
    Pass(kBright);
    ASSERT_EQ(host_.triggers, 1);
    ASSERT_EQ(host_.saved.size(), 1u);
    EXPECT_EQ(host_.saved[0], kBright) << "the triggering frame as captured, without the overlay";
    EXPECT_EQ(detector_.FramesToSave(), 3);

    std::vector<uint8_t> scenes[] = {Scene(1), Scene(2), Scene(3)};
    for (const auto& scene : scenes)
        EXPECT_FALSE(Marked(Pass(scene), scene)) << "saved frames pass unmarked";
    ASSERT_EQ(host_.saved.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host_.saved[i + 1], scenes[i]);
    EXPECT_EQ(detector_.FramesToSave(), 0);
    EXPECT_EQ(host_.handed, 2) << "saved frames are not analysed";

    // Then Wait frames pass unanalysed, with the overlay.
    EXPECT_TRUE(Marked(Pass(kDark), kDark));
    Pass(kDark);
    EXPECT_EQ(host_.handed, 2);
    Pass(kBright);
    EXPECT_EQ(host_.handed, 3) << "analysis resumes against the triggering frame";
    EXPECT_EQ(host_.triggers, 1) << "bright against the bright triggering frame is no motion";
}

TEST_F(DetectorTest, SaveImageOffWritesNothing)
{
    Set(&zoraz::motion::SharedSettings::saveFrames, 3);
    detector_.SetRunning(true);
    Pass(kDark);
    Pass(kBright);
    EXPECT_EQ(host_.triggers, 1);
    EXPECT_TRUE(host_.saved.empty());
    EXPECT_EQ(detector_.FramesToSave(), 0);
}

TEST_F(DetectorTest, BusyWorkerLeavesFramesUntouchedAndUnanalysed)
{
    host_.detector = nullptr;  // the worker does not run until told
    detector_.SetRunning(true);
    Pass(kDark);
    EXPECT_TRUE(detector_.TokenTaken());
    EXPECT_EQ(Pass(kBright), kBright);
    EXPECT_EQ(host_.handed, 1) << "the token is taken: nothing is queued";
    detector_.AnalyseHandedFrame();
    EXPECT_FALSE(detector_.TokenTaken());
}

TEST_F(DetectorTest, ShortSamplesAreReadAndMarkedOnlyAsFarAsTheyGo)
{
    Set(&zoraz::motion::SharedSettings::saveImage, 1);
    Set(&zoraz::motion::SharedSettings::saveFrames, 1);
    detector_.SetRunning(true);
    Pass(kDark);
    Pass(kBright);  // triggers; the next frame is saved
    const size_t half = kGeometry.FrameSize() / 2;
    std::vector<uint8_t> guarded(kGeometry.FrameSize(), 0x10);
    detector_.OnSample(guarded.data(), half);
    ASSERT_EQ(host_.saved.size(), 2u);
    EXPECT_EQ(host_.saved[1].size(), half);
    // An analysed short frame and the overlay on one.
    detector_.OnSample(guarded.data(), half);
    std::vector<uint8_t> marked(kGeometry.FrameSize(), 0);
    detector_.OnSample(marked.data(), half);
    for (size_t i = half; i < marked.size(); ++i)
        ASSERT_EQ(marked[i], 0) << "byte " << i << " lies past the sample";
}

}  // namespace
}  // namespace motiontest
