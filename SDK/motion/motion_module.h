// MotionModule: the motion detection module object (IModule, IMotionDetect,
// ISpecifyPropertyPages, IModuleCommands, and ISampleGrabberCB for its frame tap).
//
// At Initialize it borrows the video module's capture graph and splices a frame tap into the
// preview path; each preview frame then reaches SampleCB on the streaming thread, which hands
// one frame at a time to the detector's worker thread. A trigger is passed to the apartment
// thread, which fires "Motion.Detect"; pictures go to the picture saver's own thread.
#pragma once

#include <QObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "SDK/motion/detector.h"
#include "SDK/motion/picture_saver.h"
#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/motion.h"
#include "interfaces/video.h"
#include "platform/media/media.h"

namespace zoraz::motion {

class MotionModule final : public zoraz::ComObject<MotionModule, IMotionDetect, zoraz::Alias<IModule, IMotionDetect>,
                                                   ISpecifyPropertyPages, IModuleCommands, ISampleGrabberCB>,
                           private DetectorHost {
public:
    MotionModule();

    // IModule
    HRESULT Initialize(IZorazKernel* kernel) override;
    HRESULT Terminate() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT GetName(char* buffer, int size) override;

    // IMotionDetect
    HRESULT SetRunning(BOOL on) override;
    HRESULT IsRunning() override;
    HRESULT SetThreshold(LONG threshold) override;
    HRESULT GetThreshold(LONG* threshold) override;
    HRESULT SetBlobs(LONG blobs) override;
    HRESULT GetBlobs(LONG* blobs) override;
    HRESULT SetSkip(LONG frames) override;
    HRESULT GetSkip(LONG* frames) override;
    HRESULT SetWait(LONG frames) override;
    HRESULT GetWait(LONG* frames) override;
    HRESULT SetSaveImage(BOOL save) override;
    HRESULT IsSaveImage() override;
    HRESULT SetSaveFolder(const char* folder) override;
    HRESULT GetSaveFolder(char* buffer) override;
    HRESULT SetSaveFrames(LONG frames) override;
    HRESULT GetSaveFrames(LONG* frames) override;
    HRESULT SetTriggerFrames(LONG frames) override;
    HRESULT GetTriggerFrames(LONG* frames) override;
    HRESULT SetSpaceLimit(LONG megabytes) override;
    HRESULT GetSpaceLimit(LONG* megabytes) override;

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;

    // IModuleCommands
    HRESULT GetCommands(char*** names, LONG* count) override;
    HRESULT InvokeCommand(const char* name) override;

    // ISampleGrabberCB (streaming thread)
    HRESULT SampleCB(double sampleTime, IMediaSample* sample) override;
    HRESULT BufferCB(double sampleTime, BYTE* buffer, LONG length) override;

private:
    ~MotionModule() override;
    // DetectorHost
    void FrameReady() override;
    void SaveFrame(const uint8_t* bytes, size_t size) override;
    void Triggered() override;
    // Apartment: fires "Motion.Detect" unless the module was terminated meanwhile.
    void FireDetect();

    // The frame tap (frame_tap_splice.cpp).
    HRESULT SpliceTap();
    void RemoveTap();

    HRESULT StartWorker();
    void StopWorker();
    void WorkerLoop();
    void ReleaseAll();
    HRESULT Store(std::atomic<int32_t>& field, LONG value);
    static HRESULT Load(const std::atomic<int32_t>& field, LONG* out, HRESULT forNull);

    ComPtr<IZorazKernel> kernel_;
    ComPtr<IZorazVideo> video_;
    LONG detectEvent_ = 0;
    std::string saveFolder_;
    ComPtr<IBaseFilter> tap_;
    ComPtr<ISampleGrabber> grabber_;

    // Frames may reach SampleCB until the tap forgets this module, and the callback holds a
    // reference while it runs: everything it touches lives as long as the object.
    Detector detector_{this};
    PictureSaver saver_;

    std::mutex workerLock_;
    std::condition_variable workerWake_;
    bool frameReady_ = false;
    bool quit_ = false;
    std::thread worker_;

    // Lives on the apartment thread; triggers are queued to it. Pending ones die with it.
    std::unique_ptr<QObject> apartment_;
};

}  // namespace zoraz::motion
