// IZorazVideo: the audio/video module's camera, preview window, recording and capture settings,
// and the loan of its capture graph to the modules that tap its frames.
#pragma once

#include "interfaces/ids.h"
#include "interfaces/module.h"
#include "platform/com/unknown.h"

// Media-layer interfaces, defined by the media layer: a device or compressor moniker, and the
// capture graph. This header only passes pointers to them.
struct IMoniker;
struct IGraphBuilder;

// Implemented by the audio/video module; called by the main program (window, buttons, menu), by
// the motion detector and the time-lapse module (LockFilterGraph) and by the module's own pages.
//
// The module is stopped, previewing or capturing. It announces changes on the event bus with
// three paired events, parameter 0: "AV.Video" (preview started / stopped), "AV.Capture"
// (capture started / stopped after the file copy), "AV.Mute" (audio muted / unmuted while
// running). E_PENDING means "not now": the graph is lent out, not built, or lacks a setting.
struct IZorazVideo : IModule {
    ZORAZ_INTERFACE_IID(IID_IZorazVideo);

    // --- Window, preview and capture -------------------------------------------------------

    // Slot 7. The window the live picture is shown in. E_FAIL unless stopped; when the graph is
    // built the picture is attached to the window at once. S_OK.
    virtual HRESULT SetOwnerWindow(HWND owner) = 0;

    // Slot 8. The owner window passes its messages here; WM_SIZE keeps the picture's aspect
    // ratio by resizing the owner. Always S_OK.
    virtual HRESULT OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Slot 9. Shows the live picture, building the graph first when needed (its failure is
    // returned). E_PENDING while the graph is lent out; S_OK with no change while previewing or
    // capturing.
    virtual HRESULT StartPreview() = 0;

    // Slot 10. Stops the preview. S_OK when already stopped, E_FAIL while capturing, S_FALSE
    // when there is no graph.
    virtual HRESULT StopPreview() = 0;

    // Slot 11. Starts recording to the temporary capture file, from stopped or from preview.
    // E_PENDING while the graph is lent out or when no capture file is set; S_OK while capturing.
    virtual HRESULT StartCapture() = 0;

    // Slot 12. Stops recording and copies the capture to the capture file, showing progress;
    // the copy's result is the result. With `resumePreview` TRUE the preview goes on. S_OK when
    // stopped, E_FAIL while previewing, S_FALSE when there is no graph.
    virtual HRESULT StopCapture(BOOL resumePreview) = 0;

    // Slot 13. Mutes the recorded sound. S_OK when there is no audio device.
    virtual HRESULT MuteAudio() = 0;

    // Slot 14. Unmutes the recorded sound. S_FALSE when there is no audio device.
    virtual HRESULT UnmuteAudio() = 0;

    // Slot 15. Shows the owner window maximized or restored. E_PENDING when the graph is not
    // built.
    virtual HRESULT SetMaximized(BOOL maximized) = 0;

    // --- Devices and compressors -----------------------------------------------------------
    // Getters hand out the moniker with one reference, or null and S_FALSE when none is set.

    // Slots 16, 17. The video compressor; null removes it. Setting the compressor already in use
    // (same friendly name) changes nothing. A running graph gets the new compressor at once;
    // when that exchange fails the setting is dropped and the result is E_FAIL.
    virtual HRESULT SetVideoCompressor(IMoniker* compressor) = 0;
    virtual HRESULT GetVideoCompressor(IMoniker** compressor) = 0;

    // Slots 18, 19. The audio compressor, as for video.
    virtual HRESULT SetAudioCompressor(IMoniker* compressor) = 0;
    virtual HRESULT GetAudioCompressor(IMoniker** compressor) = 0;

    // Slots 20, 21. The video capture device. E_INVALIDARG for null, E_FAIL while capturing;
    // the same device again changes nothing. A built graph switches devices at once and a running
    // preview goes on with the new one.
    virtual HRESULT SetVideoDevice(IMoniker* device) = 0;
    virtual HRESULT GetVideoDevice(IMoniker** device) = 0;

    // Slots 22, 23. The audio capture device, as for video; null removes the audio device.
    virtual HRESULT SetAudioDevice(IMoniker* device) = 0;
    virtual HRESULT GetAudioDevice(IMoniker** device) = 0;

    // --- Files and limits ------------------------------------------------------------------

    // Slots 24, 25. The file a finished capture is copied to. The setter refuses a path longer
    // than 259 characters with E_INVALIDARG; the getter fills `buffer` (kZorazPathSize bytes).
    virtual HRESULT SetCaptureFile(const char* path) = 0;
    virtual HRESULT GetCaptureFile(char* buffer) = 0;

    // Slot 26. The temporary capture file and its preallocation in megabytes (0: none). A null
    // `path` goes back to a generated file and preallocates nothing; a path longer than 259
    // characters gives E_INVALIDARG. With a built graph the preallocation's result is returned.
    virtual HRESULT SetTempFile(const char* path, LONG megabytes) = 0;

    // Slot 27. The temporary file (`buffer`, kZorazPathSize bytes) and the preallocation size.
    // S_FALSE when the path is the generated one, S_OK when it is the user's.
    virtual HRESULT GetTempFile(char* buffer, LONG* megabytes) = 0;

    // Slots 28, 29. Capture time limit in seconds; 0 switches it off. The getter gives S_FALSE
    // when it is off.
    virtual HRESULT SetTimeLimit(LONG seconds) = 0;
    virtual HRESULT GetTimeLimit(LONG* seconds) = 0;

    // Slots 30, 31. Forced frame rate in frames per second; 0 switches it off (the device's own
    // rate is used). Takes effect at the next graph build. The getter gives S_FALSE when it is
    // off.
    virtual HRESULT SetFrameRate(LONG framesPerSecond) = 0;
    virtual HRESULT GetFrameRate(LONG* framesPerSecond) = 0;

    // --- Graph loan --------------------------------------------------------------------------

    // Slot 32. Lends the capture graph (built first when needed; its failure is returned) with
    // one reference, so a frame tap can be spliced into the preview path after the filter named
    // "VideoCapture". E_PENDING when the graph is already lent, or when it is running and
    // `evenWhenRunning` is FALSE. While lent, StartPreview and StartCapture give E_PENDING.
    virtual HRESULT LockFilterGraph(IGraphBuilder** graph, BOOL evenWhenRunning) = 0;

    // Slot 33. Ends the loan. E_FAIL when the graph is not lent.
    virtual HRESULT UnlockFilterGraph() = 0;

protected:
    ~IZorazVideo() = default;
};
