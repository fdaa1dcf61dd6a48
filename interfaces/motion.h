// IMotionDetect: the motion detector's switch and settings.
#pragma once

#include "interfaces/ids.h"
#include "interfaces/module.h"
#include "platform/com/unknown.h"

// Implemented by the motion detection module; called by its property pages (and by anyone who
// wants to start or stop detection). The module also answers IModuleCommands with the verbs
// "Start", "Stop" and "Calibrate", and fires "Motion.Detect" (parameter 0) when it triggers.
//
// Setters store the value and return S_OK; the detector picks new values up at its next
// analysed frame. Getters return E_POINTER for a null pointer (GetSkip and GetWait:
// E_INVALIDARG), else S_OK.
struct IMotionDetect : IModule {
    ZORAZ_INTERFACE_IID(IID_IMotionDetect);

    // Slot 7. Starts or stops detection. Starting skips the first Skip frames.
    virtual HRESULT SetRunning(BOOL on) = 0;

    // Slot 8. S_OK while running, S_FALSE when not.
    virtual HRESULT IsRunning() = 0;

    // Slots 9, 10. Per-pixel difference (0 to 255 scale) above which a pixel counts as changed.
    virtual HRESULT SetThreshold(LONG threshold) = 0;
    virtual HRESULT GetThreshold(LONG* threshold) = 0;

    // Slots 11, 12. Number of changed blob points that makes a frame a motion frame.
    virtual HRESULT SetBlobs(LONG blobs) = 0;
    virtual HRESULT GetBlobs(LONG* blobs) = 0;

    // Slots 13, 14. Frames left unanalysed after each analysed frame.
    virtual HRESULT SetSkip(LONG frames) = 0;
    virtual HRESULT GetSkip(LONG* frames) = 0;

    // Slots 15, 16. Frames left unanalysed after a trigger.
    virtual HRESULT SetWait(LONG frames) = 0;
    virtual HRESULT GetWait(LONG* frames) = 0;

    // Slots 17, 18. Whether pictures are saved when the detector triggers. IsSaveImage: S_OK
    // when set, S_FALSE when not.
    virtual HRESULT SetSaveImage(BOOL save) = 0;
    virtual HRESULT IsSaveImage() = 0;

    // Slots 19, 20. The folder pictures are saved under. The setter refuses a path longer than
    // 259 characters with E_INVALIDARG; the getter fills `buffer` (kZorazPathSize bytes).
    virtual HRESULT SetSaveFolder(const char* folder) = 0;
    virtual HRESULT GetSaveFolder(char* buffer) = 0;

    // Slots 21, 22. Frames saved after the triggering one.
    virtual HRESULT SetSaveFrames(LONG frames) = 0;
    virtual HRESULT GetSaveFrames(LONG* frames) = 0;

    // Slots 23, 24. Consecutive motion frames needed to trigger.
    virtual HRESULT SetTriggerFrames(LONG frames) = 0;
    virtual HRESULT GetTriggerFrames(LONG* frames) = 0;

    // Slots 25, 26. Free disk space in megabytes below which no picture is saved.
    virtual HRESULT SetSpaceLimit(LONG megabytes) = 0;
    virtual HRESULT GetSpaceLimit(LONG* megabytes) = 0;

protected:
    ~IMotionDetect() = default;
};
