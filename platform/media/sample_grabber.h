// The sample grabber: an in-place filter that frame taps splice into a preview path. It hands
// every frame to a callback that may change it (the change shows downstream, never in other
// branches of the graph), and can keep a copy of the latest frame.
//
//   ComPtr<IBaseFilter> tap;  MediaCreateInstance(CLSID_SampleGrabber, IID_IBaseFilter, tap.PutVoid());
//   ComPtr<ISampleGrabber> grabber;  tap.As(&grabber);
//   grabber->SetCallback(myCallback, 0);   // SampleCB per frame, on a streaming thread
//   graph->AddFilter(tap.Get(), nullptr);  then connect preview pin -> "Input", "Output" -> old peer
#pragma once

#include "platform/media/media_types.h"

inline constexpr IID IID_IMediaSample = {0xAE63AD66, 0x1C12, 0x48BD, {0x81, 0x0B, 0x34, 0x2E, 0xBC, 0x49, 0xC8, 0xB4}};
inline constexpr IID IID_ISampleGrabberCB = {0x0344D1E1, 0x36C7, 0x4247, {0xA3, 0x20, 0x53, 0x5C, 0x57, 0xA3, 0xD5, 0x6D}};
inline constexpr IID IID_ISampleGrabber = {0x4A7817BE, 0x45F6, 0x496E, {0x9F, 0x3C, 0xBC, 0x6B, 0xB7, 0x29, 0xA7, 0x17}};

// One frame passing the grabber; valid for the duration of the callback only.
struct IMediaSample : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IMediaSample);
    // The frame's bytes, writable: rows top-down, stride as the media type's width × bytes per
    // pixel rounded up to 4 bytes.
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    virtual LONG GetSize() = 0;
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
    virtual LONG GetActualDataLength() = 0;

protected:
    ~IMediaSample() = default;
};

// Implemented by a frame tap; called on a streaming thread. Results are ignored.
struct ISampleGrabberCB : IUnknown {
    ZORAZ_INTERFACE_IID(IID_ISampleGrabberCB);
    // Callback mode 0: the frame itself; changes to its bytes go downstream.
    virtual HRESULT SampleCB(double sampleTime, IMediaSample* sample) = 0;
    // Callback mode 1: a copy of the frame's bytes.
    virtual HRESULT BufferCB(double sampleTime, BYTE* buffer, LONG length) = 0;

protected:
    ~ISampleGrabberCB() = default;
};

struct ISampleGrabber : IUnknown {
    ZORAZ_INTERFACE_IID(IID_ISampleGrabber);
    // One-shot: after the first frame the grabber lets no further frame pass until one-shot is
    // switched off or the graph is run again.
    virtual HRESULT SetOneShot(BOOL oneShot) = 0;
    // The types the grabber accepts (null or GUID_NULL fields: any video).
    virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type) = 0;
    // The type of the input connection; VFW_E_NOT_CONNECTED when not connected.
    virtual HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* type) = 0;
    // Keep a copy of the latest frame for GetCurrentBuffer.
    virtual HRESULT SetBufferSamples(BOOL buffer) = 0;
    // The latest frame: with `buffer` null, `*size` receives the size needed; else copies
    // `*size` bytes at most (E_OUTOFMEMORY when `*size` is too small). VFW_E_WRONG_STATE when
    // buffering is off or no frame has passed yet.
    virtual HRESULT GetCurrentBuffer(LONG* size, BYTE* buffer) = 0;
    // `callback` (null: none) receives each frame; `which` 0 is SampleCB, 1 is BufferCB.
    virtual HRESULT SetCallback(ISampleGrabberCB* callback, LONG which) = 0;

protected:
    ~ISampleGrabber() = default;
};
