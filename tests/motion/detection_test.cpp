// Detection end to end on the virtual camera through the real kernel and the video module: the
// moving ball triggers, a still scene never does, the overlay shows in the preview and never in
// a recording, pictures are saved as the settings say, and faults leave detection and the
// preview standing.
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/clock/test_clock.h"
#include "platform/files/free_space.h"
#include "tests/motion/motion_fixture.h"

namespace motiontest {
namespace {

namespace fs = std::filesystem;

class DetectionTest : public MotionTest {
protected:
    // Clears the free-space stub that TooLittleFreeSpaceSavesNothingAndDetectionGoesOn installs,
    // so it cannot reach later tests; this runs before the base teardown unloads the modules.
    void TearDown() override
    {
        zoraz::files::SetFreeSpaceProbeForTest(nullptr);
        MotionTest::TearDown();
    }
    // Video module, detector (sensitive, running) and the preview.
    void StartWatching()
    {
        ASSERT_EQ(LoadVideo(), S_OK);
        ASSERT_EQ(LoadMotion(), S_OK);
        Sensitive();
        ASSERT_EQ(motion_->SetRunning(TRUE), S_OK);
        // The preview starts last because LoadMotion answers E_PENDING and splices nothing while
        // the video module is already previewing, as
        // VideoModulePreviewingAtInitializeRefusesWithNothingSpliced shows.
        ASSERT_EQ(video_->StartPreview(), S_OK);
    }
    // Turns saving on with the given folder and frame count. Wait is set so large that, after the
    // first trigger, the test sees that trigger only. Tests that need repeated triggers set Wait
    // back to 0 afterwards.
    void SaveInto(const std::string& folder, LONG frames)
    {
        ASSERT_EQ(motion_->SetSaveImage(TRUE), S_OK);
        ASSERT_EQ(motion_->SetSaveFrames(frames), S_OK);
        ASSERT_EQ(motion_->SetSaveFolder(folder.c_str()), S_OK);
        ASSERT_EQ(motion_->SetWait(100000), S_OK) << "one trigger only";
    }
    // Counts the entries under /proc/self/task, one for each thread of this process, so a worker
    // or writer thread left behind by the detector shows up as a higher count.
    int Threads() const
    {
        int n = 0;
        for ([[maybe_unused]] auto& entry : fs::directory_iterator("/proc/self/task"))
            ++n;
        return n;
    }
};

TEST_F(DetectionTest, MovingBallFiresOnTheApartmentThreadAndMarksThePreview)
{
    StartWatching();
    // Three triggers, not one, so the check on the delivering thread covers more than a single
    // callback.
    EXPECT_TRUE(PumpUntil([&] { return log_->detects >= 3; }, 15000)) << log_->detects << " triggers";
    EXPECT_EQ(log_->offThread, 0) << "\"Motion.Detect\" arrives on the apartment thread";
    EXPECT_TRUE(PumpUntil([&] { return OverlayPixels(Shown()) > 5; }, 5000))
        << "blob points show in the video window's painted frame";

    // Stopped, the frames pass unchanged.
    ASSERT_EQ(motion_->SetRunning(FALSE), S_OK);
    // Lets triggers already on their way arrive before the count is taken, so only triggers raised
    // after the stop could change it.
    zoraz::test::Pump(500);
    const int before = log_->detects;
    EXPECT_TRUE(PumpUntil([&] { return OverlayPixels(Shown()) == 0; }, 3000));
    // A second fixed pause gives any late trigger time to arrive before the count is compared.
    zoraz::test::Pump(500);
    EXPECT_EQ(log_->detects, before);
}

TEST_F(DetectionTest, StillSceneNeverFires)
{
    setenv("ZORAZ_VIRTUAL_CAMERA_STILL", "1", 1);
    StartWatching();
    // With nothing to wait for, the absence of triggers and overlay can only be checked after a
    // fixed run time.
    zoraz::test::Pump(3000);
    EXPECT_EQ(log_->detects, 0);
    EXPECT_EQ(OverlayPixels(Shown()), 0);
}

TEST_F(DetectionTest, CalibrationShowsTheOverlayButNeverFires)
{
    StartWatching();
    ComPtr<IModuleCommands> commands;
    ASSERT_EQ(motion_.As(&commands), S_OK);
    ASSERT_EQ(commands->InvokeCommand("Calibrate"), S_OK);
    // Saving is on and Wait is 0, so nothing but calibration keeps triggers and pictures from
    // appearing; no trigger and an empty folder prove that calibration suppresses both.
    SaveInto(Path("calibration"), 1);
    ASSERT_EQ(motion_->SetWait(0), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return OverlayPixels(Shown()) > 5; }, 8000));
    zoraz::test::Pump(1000);
    EXPECT_EQ(log_->detects, 0);
    EXPECT_TRUE(PngFiles(Path("calibration")).empty());
}

TEST_F(DetectionTest, OverlayNeverReachesARecording)
{
    StartWatching();
    const std::string avi = Path("watched.avi");
    ASSERT_EQ(video_->SetCaptureFile(avi.c_str()), S_OK);
    ASSERT_EQ(video_->StartCapture(), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return OverlayPixels(Shown()) > 5; }, 8000)) << "the preview is marked meanwhile";
    zoraz::test::Pump(1000);
    ASSERT_EQ(video_->StopCapture(FALSE), S_OK);

    const std::string frames = Path("frames");
    fs::create_directories(frames);
    // Decodes every frame of the recording into RGB PNG files with gst-launch-1.0, so each
    // recorded frame can be scanned for overlay pixels. The command must exit with 0.
    const std::string command = "gst-launch-1.0 -q filesrc location='" + avi +
                                "' ! avidemux ! videoconvert ! video/x-raw,format=RGB ! pngenc ! multifilesink "
                                "location='" + frames + "/f%04d.png' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> files = PngFiles(frames);
    // More than ten decoded frames ensure that the overlay check actually ran over a real
    // recording.
    ASSERT_GT(files.size(), 10u);
    for (const std::string& file : files) {
        QImage frame(QString::fromStdString(file));
        ASSERT_FALSE(frame.isNull()) << file;
        EXPECT_EQ(OverlayPixels(frame), 0) << file;
    }
}

TEST_F(DetectionTest, TriggerWithSaveFramesThreeWritesFourPictures)
{
    StartWatching();
    const std::string folder = Path("cam");
    fs::create_directories(folder);
    // SaveFrames 3 saves the triggering frame plus the next three, making four pictures. The large
    // Wait from SaveInto keeps a second trigger from adding more.
    SaveInto(folder, 3);
    ASSERT_TRUE(PumpUntil([&] { return log_->detects >= 1 && PngFiles(folder).size() >= 4; }, 15000))
        << PngFiles(folder).size() << " pictures";
    motion_->SetRunning(FALSE);
    zoraz::test::Pump(500);
    std::vector<std::string> files = PngFiles(folder);
    EXPECT_EQ(files.size(), 4u);
    for (const std::string& file : files) {
        QImage picture(QString::fromStdString(file));
        ASSERT_FALSE(picture.isNull()) << file;
        EXPECT_EQ(picture.size(), QSize(320, 240)) << file;
        EXPECT_EQ(OverlayPixels(picture), 0) << file << " is saved without the overlay";
        // Each picture lies in a dated subfolder whose name has ten characters, the length of
        // YYYY-MM-DD.
        EXPECT_EQ(fs::path(file).parent_path().filename().string().size(), 10u) << "a YYYY-MM-DD folder";
    }
}

TEST_F(DetectionTest, PictureIsNamedFromTheLocalTimeOfSaving)
{
    // SYSTEMTIME fields run year, month, day of week, day, hour, minute, second, millisecond. The
    // day of week plays no part in the expected name.
    SYSTEMTIME at{2003, 3, 0, 3, 9, 5, 7, 42};
    zoraz::clock::ScopedTestClock clock(at);
    StartWatching();
    const std::string folder = Path("named");
    fs::create_directories(folder);
    // SaveFrames 0 saves only the triggering frame, so exactly one file is expected: a date folder
    // holding an hour-minute-second-millisecond name, all taken from the pinned clock.
    SaveInto(folder, 0);
    ASSERT_TRUE(PumpUntil([&] { return !PngFiles(folder).empty(); }, 15000));
    motion_->SetRunning(FALSE);
    zoraz::test::Pump(300);
    EXPECT_EQ(PngFiles(folder), (std::vector<std::string>{folder + "/2003-03-03/09-05-07-042.png"}));
}

TEST_F(DetectionTest, TooLittleFreeSpaceSavesNothingAndDetectionGoesOn)
{
    // The probe reports 10 << 20 = 10,485,760 bytes, which is 10 MB. That equals the default
    // SpaceLimit of 10 from the Defaults test, so saving is refused when the free space is exactly
    // at the limit.
    zoraz::files::SetFreeSpaceProbeForTest([](const std::string&) { return std::optional<uint64_t>(10u << 20); });
    StartWatching();
    const std::string folder = Path("full");
    fs::create_directories(folder);
    SaveInto(folder, 1);
    // Wait 0 lets triggers repeat, showing that detection goes on while every save is refused.
    ASSERT_EQ(motion_->SetWait(0), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return log_->detects >= 3; }, 15000));
    EXPECT_TRUE(PngFiles(folder).empty()) << "exactly SpaceLimit megabytes free";
}

TEST_F(DetectionTest, UnwritableOrVanishedFolderLosesThePicturesOnly)
{
    StartWatching();
    const std::string file = Path("plain-file");
    std::ofstream(file) << "not a folder";
    const std::string vanishing = Path("vanishing");
    fs::create_directories(vanishing);
    // The first folder lies under a plain file, so it can never be created. remove_all runs in
    // both rounds, so by the second round the vanishing folder is already gone when it is set as
    // the save folder.
    for (const std::string& folder : {file + "/under", vanishing}) {
        SaveInto(folder, 2);
        ASSERT_EQ(motion_->SetWait(0), S_OK);
        fs::remove_all(vanishing);
        const int before = log_->detects;
        // Each round needs three more triggers than before, so losing pictures must not stop
        // detection.
        EXPECT_TRUE(PumpUntil([&] { return log_->detects >= before + 3; }, 15000)) << folder;
    }
    // Saving did not bring the removed folder back.
    EXPECT_FALSE(fs::exists(vanishing));
    EXPECT_EQ(motion_->IsRunning(), S_OK);
}

TEST_F(DetectionTest, TerminateDuringPreviewLeavesThePreviewRunningUnmarked)
{
    StartWatching();
    ASSERT_TRUE(PumpUntil([&] { return OverlayPixels(Shown()) > 5; }, 8000));
    // Unloading the detector takes its tap out of the running preview. The overlay must then
    // disappear while the frames keep changing.
    UnloadMotion();
    EXPECT_TRUE(PumpUntil([&] { return OverlayPixels(Shown()) == 0; }, 3000));
    // The picture goes on: the ball still moves in the window.
    QImage first = Shown();
    EXPECT_TRUE(PumpUntil([&] { return Shown() != first; }, 3000));
    zoraz::test::Pump(500);
    EXPECT_EQ(OverlayPixels(Shown()), 0);
    EXPECT_EQ(video_->StopPreview(), S_OK);
}

TEST_F(DetectionTest, SubscriberRemovingTheDetectorWhileToldOfATrigger)
{
    StartWatching();
    // Drops the test's own reference, so the kernel's RemoveModule can release the detector.
    motion_.Reset();
    bool removed = false;
    // The callback clears itself before removing the module, so it runs for one trigger only even
    // if more triggers are delivered afterwards.
    log_->then = [&] {
        log_->then = nullptr;
        removed = kernel_->RemoveModule(CLSID_MotionDetect) == S_OK;
    };
    ASSERT_TRUE(PumpUntil([&] { return removed; }, 15000));
    const int detects = log_->detects;
    zoraz::test::Pump(1000);
    // Triggers still queued when the module went away must not reach the log.
    EXPECT_EQ(log_->detects, detects) << "triggers still queued are not delivered";
    ComPtr<IModule> module;
    EXPECT_TRUE(FAILED(kernel_->GetModule(CLSID_MotionDetect, module.Put())));
    QImage first = Shown();
    EXPECT_TRUE(PumpUntil([&] { return Shown() != first; }, 3000)) << "the preview goes on";
}

TEST_F(DetectionTest, CameraFailingMidDetectionEndsThePreviewOnly)
{
    // Makes the virtual camera fail part way through the stream.
    setenv("ZORAZ_VIRTUAL_CAMERA_ERROR_AFTER", "60", 1);
    StartWatching();
    // The video module ends the preview by itself; then it lends its graph again.
    auto stopped = [&] {
        ComPtr<IGraphBuilder> graph;
        if (FAILED(video_->LockFilterGraph(graph.Put(), FALSE)))
            return false;
        video_->UnlockFilterGraph();
        return true;
    };
    EXPECT_TRUE(PumpUntil(stopped, 15000));
    zoraz::test::Pump(300);
    // The camera fault ends the preview, but the detector itself stays running.
    EXPECT_EQ(motion_->IsRunning(), S_OK);
    UnloadMotion();
}

TEST_F(DetectionTest, LoadingAndUnloadingTenTimesLeavesNoThreadAndAWholePreview)
{
    ASSERT_EQ(LoadVideo(), S_OK);
    int threads = 0;
    // Rounds 0 to 10 give eleven loads. The baseline is taken at round 1, after round 0 has
    // started the media layer's own threads, so the ten later rounds are compared against it.
    for (int round = 0; round <= 10; ++round) {
        if (round == 1)
            threads = Threads();  // the media layer's own threads have started by now
        ASSERT_EQ(LoadMotion(), S_OK) << "round " << round;
        Sensitive();
        motion_->SetRunning(TRUE);
        ASSERT_EQ(video_->StartPreview(), S_OK);
        zoraz::test::Pump(250);
        ASSERT_EQ(video_->StopPreview(), S_OK);
        UnloadMotion();
    }
    ASSERT_EQ(video_->StartPreview(), S_OK);
    QImage first = Shown();
    EXPECT_TRUE(PumpUntil([&] { return Shown() != first; }, 3000)) << "the preview still runs";
    EXPECT_EQ(OverlayPixels(Shown()), 0);
    ASSERT_EQ(video_->StopPreview(), S_OK);
    // The media layer's streaming threads take a moment to wind down after a stop.
    EXPECT_TRUE(PumpUntil([&] { return Threads() <= threads; }, 5000))
        << Threads() << " threads against " << threads << ": the worker and writer threads end with their modules";
}

}  // namespace
}  // namespace motiontest
