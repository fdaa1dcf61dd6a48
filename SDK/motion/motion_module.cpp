// The motion detection module object: settings, verbs, lifecycle and the worker thread.
#include "SDK/motion/motion_module.h"

#include <cstring>

#include "SDK/motion/motion_settings.h"
#include "framework/module_helpers.h"
#include "interfaces/event_names.h"
#include "interfaces/module_names.h"
#include "platform/com/taskmem.h"

namespace zoraz::motion {
namespace {

constexpr const char* kVerbs[] = {"Start", "Stop", "Calibrate"};

}  // namespace

MotionModule::MotionModule() = default;

// StopWorker joins the worker thread before the saver is stopped, so no analysis is still running
// while the saver shuts down.
MotionModule::~MotionModule()
{
    StopWorker();
    saver_.Stop();
}

// --- IModule --------------------------------------------------------------------------------

HRESULT MotionModule::Initialize(IZorazKernel* kernel)
{
    // A null kernel is refused before anything is kept. Every failure after the kernel is shared
    // goes through ReleaseAll, so a failed Initialize holds no references.
    if (kernel == nullptr)
        return E_POINTER;
    kernel_ = ComPtr<IZorazKernel>::Share(kernel);
    apartment_ = std::make_unique<QObject>();

    if (!saver_.ChooseEncoder()) {
        ReleaseAll();
        return E_FAIL;
    }
    // If the video module is not loaded yet, it is added and then looked up again. hr carries
    // whichever step failed, so a failed AddModule is returned as it is.
    HRESULT hr = kernel_->FindModuleInterface(IID_IZorazVideo, video_.PutVoid());
    if (FAILED(hr) && SUCCEEDED(hr = kernel_->AddModule(CLSID_ZorazVideo)))
        hr = kernel_->FindModuleInterface(IID_IZorazVideo, video_.PutVoid());
    if (FAILED(hr) || FAILED(hr = kernel_->RegisterEvent(kEventMotionDetect, &detectEvent_, nullptr))) {
        ReleaseAll();
        return hr;
    }

    // The stored settings are copied into the detector's atomics. changed is set to 1, as every
    // setter does, so the detector picks up the new values.
    MotionSettings settings = LoadMotionSettings();
    SharedSettings& s = detector_.settings;
    s.threshold.store(settings.threshold);
    s.blobs.store(settings.blobs);
    s.skip.store(settings.skip);
    s.wait.store(settings.wait);
    s.triggerFrames.store(settings.triggerFrames);
    s.saveImage.store(settings.saveImage ? 1 : 0);
    s.saveFrames.store(settings.saveFrames);
    s.spaceLimit.store(settings.spaceLimit);
    s.changed.store(1);
    saveFolder_ = settings.saveFolder;
    saver_.SetFolder(saveFolder_);
    saver_.SetSpaceLimit(settings.spaceLimit);

    // SpliceTap must come first: it prepares the detector's geometry from the connected media
    // type, and StartWorker hands that geometry to the saver. RemoveTap returns at once when no
    // grabber was made, so it is harmless after an early failure.
    if (FAILED(hr = SpliceTap()) || FAILED(hr = StartWorker())) {
        RemoveTap();
        ReleaseAll();
        return hr;
    }
    return S_OK;
}

HRESULT MotionModule::Terminate()
{
    // Detection stops first, so SampleCB returns without handing on any more frames. Zeroing
    // detectEvent_ makes a FireDetect that is still queued return without firing.
    detector_.SetRunning(false);
    if (kernel_ && detectEvent_ != 0)
        kernel_->UnregisterEvent(detectEvent_);
    detectEvent_ = 0;
    // Settings are written back only when the kernel is held, that is, when Initialize got far
    // enough to load them. They are read from the atomics, so changes made through the setters are
    // kept.
    if (kernel_) {
        const SharedSettings& s = detector_.settings;
        MotionSettings settings;
        settings.threshold = s.threshold.load();
        settings.blobs = s.blobs.load();
        settings.skip = s.skip.load();
        settings.wait = s.wait.load();
        settings.triggerFrames = s.triggerFrames.load();
        settings.saveImage = s.saveImage.load() != 0;
        settings.saveFolder = saveFolder_;
        settings.saveFrames = s.saveFrames.load();
        settings.spaceLimit = s.spaceLimit.load();
        SaveMotionSettings(settings);
    }
    StopWorker();
    RemoveTap();
    saver_.Stop();  // what was queued is written first
    ReleaseAll();
    return S_OK;
}

// kernel_ is reset here, and FireDetect checks it, so late queued calls do nothing.
void MotionModule::ReleaseAll()
{
    // Later, not now: this may run inside one of its own queued calls (a subscriber removing
    // the module while it is told of a trigger). Calls still queued find the module terminated.
    if (apartment_)
        apartment_.release()->deleteLater();
    grabber_.Reset();
    tap_.Reset();
    video_.Reset();
    kernel_.Reset();
}

HRESULT MotionModule::GetClassID(CLSID* clsid)
{
    return zoraz::CopyClassId(CLSID_MotionDetect, clsid);
}

HRESULT MotionModule::GetName(char* buffer, int size)
{
    return zoraz::CopyModuleName(kModuleNameMotionDetect, buffer, size);
}

// --- IMotionDetect --------------------------------------------------------------------------

HRESULT MotionModule::Store(std::atomic<int32_t>& field, LONG value)
{
    // Each setter goes through here, so every change is flagged for the detector.
    field.store(value);
    detector_.settings.changed.store(1);
    return S_OK;
}

// forNull lets each getter choose its result for a null pointer: Skip and Wait give E_INVALIDARG,
// the others E_POINTER.
HRESULT MotionModule::Load(const std::atomic<int32_t>& field, LONG* out, HRESULT forNull)
{
    if (out == nullptr)
        return forNull;
    *out = field.load();
    return S_OK;
}

HRESULT MotionModule::SetRunning(BOOL on)
{
    detector_.SetRunning(on != FALSE);
    return S_OK;
}

HRESULT MotionModule::IsRunning()
{
    return detector_.Running() ? S_OK : S_FALSE;
}

HRESULT MotionModule::SetThreshold(LONG v) { return Store(detector_.settings.threshold, v); }
HRESULT MotionModule::GetThreshold(LONG* v) { return Load(detector_.settings.threshold, v, E_POINTER); }
HRESULT MotionModule::SetBlobs(LONG v) { return Store(detector_.settings.blobs, v); }
HRESULT MotionModule::GetBlobs(LONG* v) { return Load(detector_.settings.blobs, v, E_POINTER); }
HRESULT MotionModule::SetSkip(LONG v) { return Store(detector_.settings.skip, v); }
HRESULT MotionModule::GetSkip(LONG* v) { return Load(detector_.settings.skip, v, E_INVALIDARG); }
HRESULT MotionModule::SetWait(LONG v) { return Store(detector_.settings.wait, v); }
HRESULT MotionModule::GetWait(LONG* v) { return Load(detector_.settings.wait, v, E_INVALIDARG); }
HRESULT MotionModule::SetSaveFrames(LONG v) { return Store(detector_.settings.saveFrames, v); }
HRESULT MotionModule::GetSaveFrames(LONG* v) { return Load(detector_.settings.saveFrames, v, E_POINTER); }
HRESULT MotionModule::SetTriggerFrames(LONG v) { return Store(detector_.settings.triggerFrames, v); }
HRESULT MotionModule::GetTriggerFrames(LONG* v) { return Load(detector_.settings.triggerFrames, v, E_POINTER); }

// The saver is told directly as well, because it keeps its own limit apart from the detector's
// settings.
HRESULT MotionModule::SetSpaceLimit(LONG megabytes)
{
    saver_.SetSpaceLimit(megabytes);
    return Store(detector_.settings.spaceLimit, megabytes);
}

HRESULT MotionModule::GetSpaceLimit(LONG* megabytes)
{
    return Load(detector_.settings.spaceLimit, megabytes, E_POINTER);
}

// Any nonzero BOOL is stored as 1, so IsSaveImage only compares the value with 0.
HRESULT MotionModule::SetSaveImage(BOOL save)
{
    return Store(detector_.settings.saveImage, save != FALSE ? 1 : 0);
}

HRESULT MotionModule::IsSaveImage()
{
    return detector_.settings.saveImage.load() != 0 ? S_OK : S_FALSE;
}

HRESULT MotionModule::SetSaveFolder(const char* folder)
{
    if (folder == nullptr)
        return E_POINTER;
    // A folder that does not fit is refused rather than cut short: a cut path names another.
    if (std::strlen(folder) >= kPathSize)
        return E_INVALIDARG;
    saveFolder_ = folder;
    saver_.SetFolder(saveFolder_);
    detector_.settings.changed.store(1);
    return S_OK;
}

HRESULT MotionModule::GetSaveFolder(char* buffer)
{
    if (buffer == nullptr)
        return E_POINTER;
    // The terminator is copied too (size + 1 bytes). A folder set through SetSaveFolder is shorter
    // than kPathSize, so that copy is at most kPathSize bytes.
    std::memcpy(buffer, saveFolder_.c_str(), saveFolder_.size() + 1);
    return S_OK;
}

// --- ISpecifyPropertyPages, IModuleCommands -------------------------------------------------

HRESULT MotionModule::GetPages(CAUUID* pages)
{
    return zoraz::ReturnPages(pages, {&CLSID_MDPropPage1, &CLSID_MDPropPage2});
}

// The outputs are cleared first, so every failure leaves them null and 0. On success the caller
// owns the list and each string, all from CoTaskMem. For example, if the third copy fails (i = 2),
// list[0], list[1] and the list itself are freed.
HRESULT MotionModule::GetCommands(char*** names, LONG* count)
{
    if (names == nullptr || count == nullptr)
        return E_POINTER;
    *names = nullptr;
    *count = 0;
    constexpr LONG kCount = static_cast<LONG>(std::size(kVerbs));
    auto** list = static_cast<char**>(CoTaskMemAlloc(sizeof(char*) * kCount));
    if (list == nullptr)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < kCount; ++i) {
        list[i] = CoTaskStrDup(kVerbs[i]);
        if (list[i] == nullptr) {
            for (LONG j = 0; j < i; ++j)
                CoTaskMemFree(list[j]);
            CoTaskMemFree(list);
            return E_OUTOFMEMORY;
        }
    }
    *names = list;
    *count = kCount;
    return S_OK;
}

HRESULT MotionModule::InvokeCommand(const char* name)
{
    if (name == nullptr)
        return E_INVALIDARG;
    if (std::strcmp(name, "Start") == 0)
        return SetRunning(TRUE);
    if (std::strcmp(name, "Stop") == 0)
        return SetRunning(FALSE);
    // Calibrate toggles, so invoking it a second time turns calibration off again.
    if (std::strcmp(name, "Calibrate") == 0) {
        detector_.ToggleCalibrating();
        return S_OK;
    }
    return E_INVALIDARG;
}

// --- the frame callback and the worker ------------------------------------------------------

HRESULT MotionModule::SampleCB(double, IMediaSample* sample)
{
    // This always returns S_OK, whatever happens, and frames are ignored while detection is off.
    // Only samples with a pointer and a positive size reach the detector.
    if (sample == nullptr || !detector_.Running())
        return S_OK;
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || data == nullptr)
        return S_OK;
    LONG size = sample->GetSize();
    if (size > 0)
        detector_.OnSample(data, static_cast<size_t>(size));
    return S_OK;
}

// The tap's callback was registered with mode 0, which selects SampleCB, so this method is not
// used for frames.
HRESULT MotionModule::BufferCB(double, BYTE*, LONG)
{
    return S_OK;
}

// The flag is set under the lock, so the worker's wait predicate cannot miss it. Several calls
// made during one analysis fold into a single wake-up.
void MotionModule::FrameReady()
{
    {
        std::lock_guard<std::mutex> guard(workerLock_);
        frameReady_ = true;
    }
    workerWake_.notify_one();
}

void MotionModule::SaveFrame(const uint8_t* bytes, size_t size)
{
    saver_.Save(bytes, size);
}

// The lambda's copy of self keeps the module alive until FireDetect has run on apartment_'s
// thread.
void MotionModule::Triggered()
{
    // The kernel and its subscribers belong to the apartment: the event is fired there. The
    // call holds the module, so a subscriber may remove it while it is told.
    ComPtr<MotionModule> self = ComPtr<MotionModule>::Share(this);
    QMetaObject::invokeMethod(apartment_.get(), [self] { self->FireDetect(); }, Qt::QueuedConnection);
}

void MotionModule::FireDetect()
{
    if (!kernel_ || detectEvent_ == 0)
        return;  // terminated since the trigger
    // The local copy keeps the kernel alive through FireEvent even if a subscriber terminates the
    // module, which resets kernel_.
    ComPtr<IZorazKernel> kernel = kernel_;
    kernel->FireEvent(detectEvent_, 0);
}

HRESULT MotionModule::StartWorker()
{
    if (!saver_.Start(detector_.Geometry()))
        return E_FAIL;
    {
        // Both flags are reset under the lock, so a quit_ left over from an earlier stop does not
        // end the new thread at once.
        std::lock_guard<std::mutex> guard(workerLock_);
        frameReady_ = false;
        quit_ = false;
    }
    try {
        worker_ = std::thread([this] { WorkerLoop(); });
    } catch (const std::system_error&) {
        return E_FAIL;
    }
    return S_OK;
}

void MotionModule::StopWorker()
{
    {
        std::lock_guard<std::mutex> guard(workerLock_);
        quit_ = true;
    }
    workerWake_.notify_one();
    // Because of the joinable check, a second StopWorker (the destructor after Terminate) does
    // nothing.
    if (worker_.joinable())
        worker_.join();
}

void MotionModule::WorkerLoop()
{
    std::unique_lock<std::mutex> guard(workerLock_);
    for (;;) {
        // The predicate also covers spurious wake-ups. quit_ is tested before the frame, so a
        // pending frame is dropped when stopping.
        workerWake_.wait(guard, [this] { return quit_ || frameReady_; });
        if (quit_)
            return;
        frameReady_ = false;
        // The lock is released while a frame is analysed, so FrameReady on the streaming thread
        // never waits for an analysis to finish.
        guard.unlock();
        detector_.AnalyseHandedFrame();
        guard.lock();
    }
}

}  // namespace zoraz::motion
