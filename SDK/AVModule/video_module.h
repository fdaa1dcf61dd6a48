// VideoModule: the audio/video module object (IModule, IZorazVideo, ISpecifyPropertyPages).
// Owns the camera's capture graph: the live picture in a window of the main program, recording
// to a temporary AVI file copied to the user's file when a capture stops, and the loan of the
// graph to the frame taps. States: 0 stopped, 1 capturing, 2 previewing; paired events
// "AV.Video", "AV.Capture" and "AV.Mute" announce the changes. A camera that fails while
// running ends the capture and the preview as the stop methods would.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/video.h"
#include "platform/files/named_lock.h"
#include "platform/media/media.h"

namespace zoraz::video {

inline constexpr size_t kPathSize = 260;  // a path and its terminator

enum CaptureState : LONG { kStopped = 0, kCapturing = 1, kPreviewing = 2 };

class VideoModule final : public zoraz::ComObject<VideoModule, IZorazVideo, zoraz::Alias<IModule, IZorazVideo>,
                                                  ISpecifyPropertyPages> {
public:
    VideoModule();

    // IModule
    HRESULT Initialize(IZorazKernel* kernel) override;
    HRESULT Terminate() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT GetName(char* buffer, int size) override;

    // IZorazVideo
    HRESULT SetOwnerWindow(HWND owner) override;
    HRESULT OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HRESULT StartPreview() override;
    HRESULT StopPreview() override;
    HRESULT StartCapture() override;
    HRESULT StopCapture(BOOL resumePreview) override;
    HRESULT MuteAudio() override;
    HRESULT UnmuteAudio() override;
    HRESULT SetMaximized(BOOL maximized) override;
    HRESULT SetVideoCompressor(IMoniker* compressor) override;
    HRESULT GetVideoCompressor(IMoniker** compressor) override;
    HRESULT SetAudioCompressor(IMoniker* compressor) override;
    HRESULT GetAudioCompressor(IMoniker** compressor) override;
    HRESULT SetVideoDevice(IMoniker* device) override;
    HRESULT GetVideoDevice(IMoniker** device) override;
    HRESULT SetAudioDevice(IMoniker* device) override;
    HRESULT GetAudioDevice(IMoniker** device) override;
    HRESULT SetCaptureFile(const char* path) override;
    HRESULT GetCaptureFile(char* buffer) override;
    HRESULT SetTempFile(const char* path, LONG megabytes) override;
    HRESULT GetTempFile(char* buffer, LONG* megabytes) override;
    HRESULT SetTimeLimit(LONG seconds) override;
    HRESULT GetTimeLimit(LONG* seconds) override;
    HRESULT SetFrameRate(LONG framesPerSecond) override;
    HRESULT GetFrameRate(LONG* framesPerSecond) override;
    HRESULT LockFilterGraph(IGraphBuilder** graph, BOOL evenWhenRunning) override;
    HRESULT UnlockFilterGraph() override;

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;

private:
    ~VideoModule() override;

    // --- graph (video_graph.cpp) ---
    HRESULT BuildFilters();
    HRESULT BuildGraph();
    HRESULT EnsureGraph();
    void TearDown();
    void RemoveDownstream(IBaseFilter* filter);
    HRESULT Block(const GUID& type, IBaseFilter* filter, const GUID& category = PIN_CATEGORY_CAPTURE);
    HRESULT Run(const GUID& type, IBaseFilter* filter, const GUID& category = PIN_CATEGORY_CAPTURE);
    void ChooseDevices(const std::string& videoName, const std::string& audioName);

    // --- exchanges in a built graph (video_exchange.cpp) ---
    HRESULT ExchangeDevice(bool video, IMoniker* device);
    HRESULT ExchangeCompressor(bool video);
    HRESULT SetCompressor(bool video, IMoniker* compressor);
    HRESULT RedirectFileWriter();

    // --- the owner window (video_owner.cpp) ---
    HRESULT AttachVideoWindow();

    // --- the copy of a capture (video_copy.cpp) ---
    HRESULT CopyCapture();

    // A source of the running graph failed (a camera unplugged): keeps what was recorded and
    // stops, on the apartment thread. Reports that a stop or a new run overtook are ignored.
    void OnSourceError();

    void Fire(LONG id);
    bool GraphBuilt() const { return static_cast<bool>(mediaControl_); }

    ComPtr<IZorazKernel> kernel_;
    LONG videoEvent_ = 0, videoEndEvent_ = 0;
    LONG captureEvent_ = 0, captureEndEvent_ = 0;
    LONG muteEvent_ = 0, muteEndEvent_ = 0;
    QPointer<QWidget> owner_;
    ComPtr<IMoniker> videoDevice_, audioDevice_, videoCompressor_, audioCompressor_;
    std::string captureFile_;
    std::string tempFile_;
    LONG tempSize_ = 100;
    bool customTempFile_ = false;
    bool useTimeLimit_ = false;
    LONG timeLimit_ = 0;
    bool useFrameRate_ = false;
    LONG frameRate_ = 15;
    CaptureState state_ = kStopped;
    bool graphLocked_ = false;
    bool audioEnabled_ = true;
    bool videoAnnounced_ = false;  // "+AV.Video" fired, its end not yet
    // Where reports from streaming threads are queued to; pending ones die with it.
    std::unique_ptr<QObject> apartment_ = std::make_unique<QObject>();

    // The graph and the parts of it the module works with.
    ComPtr<ICaptureGraphBuilder2> builder_;
    ComPtr<IGraphBuilder> graph_;
    ComPtr<IBaseFilter> videoFilter_, audioFilter_, videoCompressorFilter_, audioCompressorFilter_;
    ComPtr<IFileSinkFilter> fileWriter_;
    ComPtr<IBaseFilter> mux_;
    ComPtr<IAMStreamConfig> videoConfig_, audioConfig_;
    ComPtr<IVideoWindow> videoWindow_;
    ComPtr<IMediaControl> mediaControl_;

    LONG nativeWidth_ = 320, nativeHeight_ = 300;
    LONG currentWidth_ = 0, currentHeight_ = 0;
    NamedLock instanceLock_;
};

}  // namespace zoraz::video
