// VideoModule: initialisation, settings, events and the capture state machine.
#include "SDK/AVModule/video_module.h"

#include <cstring>

#include "SDK/AVModule/av_settings.h"
#include "framework/module_helpers.h"
#include "interfaces/event_names.h"
#include "interfaces/ids.h"
#include "interfaces/module_names.h"

namespace zoraz::video {
namespace {

// Name of the machine-wide lock that Initialize takes first and Terminate releases last; a second
// instance's Initialize fails on it with E_FAIL.
constexpr const char* kInstanceLock = "AVModStarted";

// Copies a path into a caller's buffer of kPathSize bytes.
HRESULT CopyPath(const std::string& path, char* buffer)
{
    if (buffer == nullptr)
        return E_POINTER;
    // At most kPathSize - 1 bytes are copied, so the terminator always fits: a 300-byte path gives
    // 259 bytes and a terminator at index 259.
    size_t n = std::min(path.size(), kPathSize - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return S_OK;
}

// Hands out a chosen device or compressor; S_FALSE (and null) when none is chosen.
HRESULT CopyMoniker(const ComPtr<IMoniker>& held, IMoniker** out)
{
    if (out == nullptr)
        return E_POINTER;
    held.CopyTo(out);
    // The result reports only whether a moniker is held; the caller gets whatever CopyTo writes.
    return held ? S_OK : S_FALSE;
}

// Hands out a setting that can be switched off; S_FALSE when it is off.
HRESULT CopySwitchable(bool on, LONG value, LONG* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = value;
    // S_FALSE still passes SUCCEEDED, so callers must compare with S_OK to tell that the setting
    // is off. The last stored value is written either way: after SetTimeLimit(30) then
    // SetTimeLimit(0), GetTimeLimit writes 30 and returns S_FALSE.
    return on ? S_OK : S_FALSE;
}

// Stores a setting where 0 switches it off and leaves its last value in place.
void StoreSwitchable(LONG requested, bool* on, LONG* value)
{
    *on = requested != 0;
    // Any nonzero value switches the setting on, a negative one included, because only
    // SetFrameRate refuses negatives before calling this.
    if (*on)
        *value = requested;
}

}  // namespace

VideoModule::VideoModule() = default;

VideoModule::~VideoModule()
{
    // A module dropped without Terminate (a failed Initialize) still stops its graph.
    TearDown();
}

HRESULT VideoModule::Initialize(IZorazKernel* kernel)
{
    if (kernel == nullptr)
        return E_POINTER;
    // Only one instance of the module may run on the machine.
    if (!instanceLock_.TryAcquire(kInstanceLock))
        return E_FAIL;
    // Fire stays silent until this is set and again after Terminate resets it.
    kernel_ = ComPtr<IZorazKernel>::Share(kernel);

    AVSettings settings = LoadSettings();
    useTimeLimit_ = settings.useTimeLimit;
    timeLimit_ = settings.timeLimit;
    tempSize_ = settings.tempSize;
    // An empty saved name leaves the compressor null, which the getters report as S_FALSE.
    if (!settings.videoCompressor.empty())
        zoraz::media::ParseDisplayName(settings.videoCompressor, videoCompressor_.Put());
    if (!settings.audioCompressor.empty())
        zoraz::media::ParseDisplayName(settings.audioCompressor, audioCompressor_.Put());
    // A saved temporary file is marked custom so that Terminate saves it back; without one, a
    // fresh file is made below and Terminate saves none.
    if (settings.tempFile) {
        tempFile_ = *settings.tempFile;
        customTempFile_ = true;
    }
    // The frame-rate settings are used only when the machine key existed; otherwise the rate is
    // off and set to kDefaultFrameRate.
    useFrameRate_ = settings.machineKeyExisted && settings.useFrameRate;
    frameRate_ = settings.machineKeyExisted ? settings.frameRate : kDefaultFrameRate;
    // Devices must be chosen before the graph is built, since the build below depends on
    // videoDevice_.
    ChooseDevices(settings.videoDevice, settings.audioDevice);
    if (!customTempFile_)
        tempFile_ = zoraz::media::CreateTempFile("LNS");

    // The three event pairs are registered in order, and the first failure skips the rest and
    // returns before any graph is built.
    HRESULT hr = kernel_->RegisterEvent(kEventAVVideo, &videoEvent_, &videoEndEvent_);
    if (SUCCEEDED(hr))
        hr = kernel_->RegisterEvent(kEventAVCapture, &captureEvent_, &captureEndEvent_);
    if (SUCCEEDED(hr))
        hr = kernel_->RegisterEvent(kEventAVMute, &muteEvent_, &muteEndEvent_);
    if (FAILED(hr))
        return hr;

    // Without a chosen camera no graph is built here, and Initialize returns the success of the
    // event registration.
    if (videoDevice_) {
        hr = BuildFilters();
        if (SUCCEEDED(hr))
            hr = BuildGraph();
    }
    return hr;
}

HRESULT VideoModule::Terminate()
{
    // Settings are saved before the monikers are reset below, because their display names are read
    // from them.
    SaveSettings(SavedSettings{useTimeLimit_, timeLimit_, zoraz::media::DisplayName(videoCompressor_.Get()),
                               zoraz::media::DisplayName(audioCompressor_.Get()),
                               customTempFile_ ? std::optional<std::string>(tempFile_) : std::nullopt,
                               tempSize_, zoraz::media::DisplayName(videoDevice_.Get()),
                               zoraz::media::DisplayName(audioDevice_.Get()), useFrameRate_, frameRate_});
    // The kernel is dropped before TearDown, so any Fire reached from the teardown is skipped.
    kernel_.Reset();
    TearDown();
    videoDevice_.Reset();
    audioDevice_.Reset();
    videoCompressor_.Reset();
    audioCompressor_.Reset();
    // Released last, so another instance can start only once this one has let go of everything.
    instanceLock_.Release();
    return S_OK;
}

HRESULT VideoModule::GetClassID(CLSID* clsid) { return zoraz::CopyClassId(CLSID_ZorazVideo, clsid); }

HRESULT VideoModule::GetName(char* buffer, int size)
{
    return zoraz::CopyModuleName(kModuleNameVideo, buffer, size);
}

HRESULT VideoModule::GetPages(CAUUID* pages)
{
    return zoraz::ReturnPages(pages, {&CLSID_AVPropPage1, &CLSID_AVPropPage2});
}

void VideoModule::Fire(LONG id)
{
    if (kernel_)
        kernel_->FireEvent(id, 0);
}

// --- The capture state machine ---------------------------------------------------------------

HRESULT VideoModule::StartPreview()
{
    HRESULT hr = EnsureGraph();
    if (FAILED(hr))
        return hr;
    // A graph lent through LockFilterGraph cannot be started until UnlockFilterGraph.
    if (graphLocked_)
        return E_PENDING;
    // Already previewing or capturing: nothing changes and no event fires.
    if (state_ != kStopped)
        return S_OK;
    // The capture streams are blocked so that only the preview pin runs. The chain stops at the
    // first failure, and hr holds that failure.
    if (FAILED(hr = Block(MEDIATYPE_Video, videoFilter_.Get())) ||
        (audioFilter_ && FAILED(hr = Block(MEDIATYPE_Audio, audioFilter_.Get()))) ||
        FAILED(hr = Run(MEDIATYPE_Video, videoFilter_.Get(), PIN_CATEGORY_PREVIEW)))
        return hr;
    // A failed Run is followed by Stop, and the state stays kStopped.
    if (FAILED(hr = mediaControl_->Run())) {
        mediaControl_->Stop();
        return hr;
    }
    videoWindow_->put_Visible(TRUE);
    videoWindow_->SetWindowPosition(0, 0, currentWidth_, currentHeight_);
    Fire(videoEvent_);
    // Lets OnSourceError know whether the picture's end still has to be announced.
    videoAnnounced_ = true;
    state_ = kPreviewing;
    return S_OK;
}

HRESULT VideoModule::StopPreview()
{
    if (state_ == kStopped)
        return S_OK;
    // A capture must be ended with StopCapture, which also copies the recording.
    if (state_ == kCapturing)
        return E_FAIL;
    if (!GraphBuilt())
        return S_FALSE;
    // If the stop fails, the state, the event and the window are left as they were.
    HRESULT hr = mediaControl_->Stop();
    if (FAILED(hr))
        return hr;
    Fire(videoEndEvent_);
    videoAnnounced_ = false;
    state_ = kStopped;
    videoWindow_->put_Visible(FALSE);
    return hr;
}

HRESULT VideoModule::StartCapture()
{
    HRESULT hr = EnsureGraph();
    if (FAILED(hr))
        return hr;
    // Without a capture file there is nowhere to copy the recording, so the capture is not
    // started.
    if (graphLocked_ || captureFile_.empty())
        return E_PENDING;
    // From kPreviewing the module goes straight to kCapturing; videoAnnounced_ is left as it was.
    if (state_ == kCapturing)
        return S_OK;
    // The sound is recorded whether or not it was muted before the capture.
    if (FAILED(hr = Run(MEDIATYPE_Video, videoFilter_.Get())) ||
        (audioFilter_ && FAILED(hr = Run(MEDIATYPE_Audio, audioFilter_.Get()))) ||
        FAILED(hr = Run(MEDIATYPE_Video, videoFilter_.Get(), PIN_CATEGORY_PREVIEW)))
        return hr;
    if (FAILED(hr = mediaControl_->Run())) {
        mediaControl_->Stop();
        return hr;
    }
    Fire(captureEvent_);
    state_ = kCapturing;
    return S_OK;
}

HRESULT VideoModule::StopCapture(BOOL resumePreview)
{
    if (state_ == kStopped)
        return S_OK;
    if (state_ == kPreviewing)
        return E_FAIL;
    if (!GraphBuilt())
        return S_FALSE;
    HRESULT hr = mediaControl_->Stop();
    if (FAILED(hr))
        return hr;
    // The state is stopped before the copy, so a failed copy still leaves the module stopped.
    state_ = kStopped;
    hr = CopyCapture();
    if (resumePreview) {
        // Resuming the preview blocks the capture streams again, as StartPreview does.
        HRESULT blocked = Block(MEDIATYPE_Video, videoFilter_.Get());
        if (SUCCEEDED(blocked) && audioFilter_)
            blocked = Block(MEDIATYPE_Audio, audioFilter_.Get());
        if (FAILED(blocked))
            return blocked;
        HRESULT ran = mediaControl_->Run();
        // The copy's failure is what the caller must hear about first.
        if (SUCCEEDED(hr) || FAILED(ran))
            hr = FAILED(hr) ? hr : ran;
        // If Run fails the state stays kStopped.
        if (SUCCEEDED(ran))
            state_ = kPreviewing;
    }
    Fire(captureEndEvent_);
    return hr;
}

void VideoModule::OnSourceError()
{
    // Reports that a stop or a new run has overtaken find the graph stopped or the source healthy,
    // and are dropped here.
    if (!GraphBuilt() || state_ == kStopped || !zoraz::media::SourceFailed(graph_.Get()))
        return;
    if (state_ == kPreviewing) {
        StopPreview();
        return;
    }
    // The recording so far is finalised and copied to the capture file, as a stop by hand
    // would; a failed copy leaves it in the temporary file, and there is nobody to tell.
    StopCapture(FALSE);
    // If StopCapture failed, the state is still kCapturing and nothing more is done.
    // videoAnnounced_ is true only when the capture began from a preview.
    if (state_ != kStopped || !videoAnnounced_)
        return;
    // The picture went with the camera: end it as StopPreview does.
    Fire(videoEndEvent_);
    videoAnnounced_ = false;
    videoWindow_->put_Visible(FALSE);
}

HRESULT VideoModule::MuteAudio()
{
    // Without an audio filter there is nothing to mute. UnmuteAudio answers the same case with
    // S_FALSE.
    if (!audioFilter_)
        return S_OK;
    // The flag is kept even while stopped; the graph is touched only while it runs.
    audioEnabled_ = false;
    if (state_ == kStopped)
        return S_OK;
    HRESULT hr = Block(MEDIATYPE_Audio, audioFilter_.Get());
    // The mute event fires even when Block failed; its result is returned.
    Fire(muteEvent_);
    return hr;
}

HRESULT VideoModule::UnmuteAudio()
{
    if (!audioFilter_)
        return S_FALSE;
    audioEnabled_ = true;
    if (state_ == kStopped)
        return S_OK;
    HRESULT hr = Run(MEDIATYPE_Audio, audioFilter_.Get());
    // As in MuteAudio, the event fires whatever Run returned.
    Fire(muteEndEvent_);
    return hr;
}

// --- Settings held by the module --------------------------------------------------------------

HRESULT VideoModule::SetCaptureFile(const char* path)
{
    if (path == nullptr)
        return E_POINTER;
    // A path that does not fit is refused rather than cut short: a cut path names another file.
    if (std::strlen(path) >= kPathSize)
        return E_INVALIDARG;
    // An empty path clears the file, and StartCapture then answers E_PENDING.
    captureFile_ = path;
    return S_OK;
}

HRESULT VideoModule::GetCaptureFile(char* buffer) { return CopyPath(captureFile_, buffer); }

HRESULT VideoModule::SetTempFile(const char* path, LONG megabytes)
{
    // Both checks come before anything is stored, so a refused call changes nothing.
    if (path != nullptr && std::strlen(path) >= kPathSize)
        return E_INVALIDARG;
    if (megabytes < 0)
        return E_INVALIDARG;
    // The size is stored before the path is handled, so a failure further down still leaves the
    // new size in place.
    tempSize_ = megabytes;
    // A null or empty path goes back to a generated file. In this branch nothing is preallocated,
    // whatever the size.
    if (path == nullptr || path[0] == '\0') {
        customTempFile_ = false;
        std::string fresh = zoraz::media::CreateTempFile("LNS");
        if (fresh.empty())
            return E_FAIL;
        tempFile_ = fresh;
        return GraphBuilt() ? RedirectFileWriter() : S_OK;
    }
    customTempFile_ = true;
    // Setting the same path again does not redirect the file writer.
    if (tempFile_ != path) {
        tempFile_ = path;
        if (GraphBuilt()) {
            HRESULT hr = RedirectFileWriter();
            if (FAILED(hr))
                return hr;
        }
    }
    // A size of 0 skips preallocation. The cast comes before the multiply so that the LONG cannot
    // overflow: 4096 MB gives 4,294,967,296 bytes, more than 32 bits hold, and 100 MB gives
    // 104,857,600 bytes.
    if (megabytes != 0 && GraphBuilt()) {
        std::u16string wide = zoraz::media::ToUtf16(tempFile_);
        return builder_->AllocCapFile(wide.c_str(), static_cast<ULONGLONG>(megabytes) * 1'048'576ull);
    }
    return S_OK;
}

HRESULT VideoModule::GetTempFile(char* buffer, LONG* megabytes)
{
    if (buffer == nullptr || megabytes == nullptr)
        return E_POINTER;
    // CopyPath can only fail on a null buffer, which was ruled out above.
    CopyPath(tempFile_, buffer);
    *megabytes = tempSize_;
    // S_FALSE means that the file was generated by the module rather than chosen.
    return customTempFile_ ? S_OK : S_FALSE;
}

HRESULT VideoModule::SetTimeLimit(LONG seconds)
{
    // No range check: a negative limit switches the limit on.
    StoreSwitchable(seconds, &useTimeLimit_, &timeLimit_);
    return S_OK;
}

HRESULT VideoModule::GetTimeLimit(LONG* seconds)
{
    return CopySwitchable(useTimeLimit_, timeLimit_, seconds);
}

HRESULT VideoModule::SetFrameRate(LONG framesPerSecond)
{
    if (framesPerSecond < 0)
        return E_INVALIDARG;
    StoreSwitchable(framesPerSecond, &useFrameRate_, &frameRate_);
    return S_OK;
}

HRESULT VideoModule::GetFrameRate(LONG* framesPerSecond)
{
    return CopySwitchable(useFrameRate_, frameRate_, framesPerSecond);
}

HRESULT VideoModule::GetVideoDevice(IMoniker** device) { return CopyMoniker(videoDevice_, device); }

HRESULT VideoModule::GetAudioDevice(IMoniker** device) { return CopyMoniker(audioDevice_, device); }

HRESULT VideoModule::GetVideoCompressor(IMoniker** compressor) { return CopyMoniker(videoCompressor_, compressor); }

HRESULT VideoModule::GetAudioCompressor(IMoniker** compressor) { return CopyMoniker(audioCompressor_, compressor); }

// The flag picks which compressor SetCompressor changes: true for video, false for audio.
HRESULT VideoModule::SetVideoCompressor(IMoniker* compressor) { return SetCompressor(true, compressor); }
HRESULT VideoModule::SetAudioCompressor(IMoniker* compressor) { return SetCompressor(false, compressor); }

// --- Lending the graph ---------------------------------------------------------------------------

HRESULT VideoModule::LockFilterGraph(IGraphBuilder** graph, BOOL evenWhenRunning)
{
    if (graph == nullptr)
        return E_POINTER;
    *graph = nullptr;
    HRESULT hr = EnsureGraph();
    if (FAILED(hr))
        return hr;
    // evenWhenRunning lets the graph be lent during a preview or a capture. A second lock is
    // refused until UnlockFilterGraph.
    if (graphLocked_ || (!evenWhenRunning && state_ != kStopped))
        return E_PENDING;
    // While this is set, StartPreview and StartCapture answer E_PENDING.
    graphLocked_ = true;
    graph_.CopyTo(graph);
    return hr;
}

HRESULT VideoModule::UnlockFilterGraph()
{
    // Unlocking a graph that is not lent fails rather than being ignored.
    if (!graphLocked_)
        return E_FAIL;
    graphLocked_ = false;
    return S_OK;
}

}  // namespace zoraz::video
