// The capture graph's interfaces: filters with named pins, the graph that holds and connects
// them and runs them, the capture graph builder that lays out capture and preview paths, and
// the stream configuration of a capture pin.
//
// A graph is a pipeline; a filter is an element or a bin in it; a pin is one of its pads.
// Capture filters offer a capture pin and a preview pin (PIN_CATEGORY_CAPTURE / _PREVIEW), each
// behind a gate that ControlStream opens and closes on a running graph. All calls come on one
// thread (the apartment); only ISampleGrabberCB is called on streaming threads.
#pragma once

#include "platform/media/media_types.h"

struct IBaseFilter;
struct IGraphBuilder;

enum PIN_DIRECTION : LONG { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

struct PIN_INFO {
    IBaseFilter* pFilter;  // one reference, released by the caller
    PIN_DIRECTION dir;
    WCHAR achName[128];
};

struct FILTER_INFO {
    WCHAR achName[128];
    IGraphBuilder* pGraph;  // one reference (or null when not in a graph)
};

enum FILTER_STATE : LONG { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

inline constexpr IID IID_IPin = {0x89A004BB, 0x46E2, 0x4D6A, {0xB0, 0x2D, 0xC1, 0xDC, 0x0B, 0x19, 0x08, 0xC6}};
inline constexpr IID IID_IEnumPins = {0xB89D23C6, 0x86D8, 0x4813, {0x81, 0xFF, 0x46, 0x38, 0x93, 0x02, 0x0E, 0xAD}};
inline constexpr IID IID_IBaseFilter = {0x47ECDC87, 0xA9AD, 0x4561, {0x87, 0x44, 0x07, 0x4E, 0xF0, 0x91, 0x59, 0x83}};
inline constexpr IID IID_IGraphBuilder = {0x506A84E1, 0x4149, 0x4D7B, {0xAC, 0x53, 0x41, 0x8C, 0x69, 0xC8, 0x35, 0x04}};
inline constexpr IID IID_IMediaControl = {0x44C8D121, 0xA183, 0x4ED0, {0xBC, 0x28, 0x9B, 0x60, 0x8D, 0x00, 0x22, 0xC6}};
inline constexpr IID IID_ICaptureGraphBuilder2 = {0xF5A44CAC, 0x6249, 0x40E9, {0xA2, 0xD3, 0x65, 0x5E, 0x21, 0x69, 0xFA, 0xA1}};
inline constexpr IID IID_IFileSinkFilter = {0xC654913E, 0x9A74, 0x4371, {0xB4, 0xD2, 0xCF, 0xB4, 0xC9, 0xD7, 0xC0, 0x44}};
inline constexpr IID IID_IAMStreamConfig = {0xFB7674B6, 0x2EDD, 0x42B8, {0x96, 0x2A, 0xF5, 0xDB, 0xD9, 0x60, 0x53, 0xCF}};
inline constexpr IID IID_IAMCopyCaptureFileProgress = {0xD83D6342, 0xD816, 0x4507, {0x9C, 0x56, 0xED, 0x89, 0x71, 0xB3, 0x23, 0xE0}};

// One pad of a filter. Pins share their filter's reference count: a held pin keeps its filter.
struct IPin : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IPin);
    // The pin this one is connected to (one reference); VFW_E_NOT_CONNECTED when none.
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    // The media type of the connection (fixed when it was made); VFW_E_NOT_CONNECTED when none.
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;

protected:
    ~IPin() = default;
};

struct IEnumPins : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IEnumPins);
    // Hands out up to `count` pins, one reference each; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPins** e) = 0;

protected:
    ~IEnumPins() = default;
};

struct IBaseFilter : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IBaseFilter);
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    // The pin named `id` ("Capture", "Preview", "Input", "Output", ...); VFW_E_NOT_FOUND.
    virtual HRESULT FindPin(LPCOLESTR id, IPin** pin) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;

protected:
    ~IBaseFilter() = default;
};

// The filter graph. It also answers IMediaControl, and IVideoWindow once a video renderer is in
// it (the renderer's window).
struct IGraphBuilder : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IGraphBuilder);
    // Adds a filter under `name` (may be null: a name is made up). VFW_E_DUPLICATE_NAME.
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCOLESTR name) = 0;
    // Disconnects every pin of the filter and removes it. VFW_E_NOT_FOUND when not in the graph.
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    // The filter added under `name`, one reference; VFW_E_NOT_FOUND.
    virtual HRESULT FindFilterByName(LPCOLESTR name, IBaseFilter** filter) = 0;
    // Connects an output pin to an input pin directly, with no converter in between. `type` may
    // be null (any type both accept). Allowed on a running graph only when no data crosses.
    virtual HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) = 0;
    // Breaks the connection of `pin` on both sides. S_FALSE when it was not connected.
    virtual HRESULT Disconnect(IPin* pin) = 0;
    // Connects two pins, letting the graph put a converter between them when they disagree.
    virtual HRESULT Connect(IPin* output, IPin* input) = 0;

protected:
    ~IGraphBuilder() = default;
};

struct IMediaControl : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IMediaControl);
    // Starts every filter. Fails (and leaves the graph stopped) when a filter cannot start, for
    // example when the camera is gone. S_OK when running already.
    virtual HRESULT Run() = 0;
    // Stops the graph. Recording files are finalised first: end-of-stream is sent down every
    // capture path and awaited at the file writers (bounded by a timeout).
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG msTimeout, FILTER_STATE* state) = 0;

protected:
    ~IMediaControl() = default;
};

struct IFileSinkFilter : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IFileSinkFilter);
    // The file written from the next run on. `type` is ignored.
    virtual HRESULT SetFileName(LPCOLESTR path, const AM_MEDIA_TYPE* type) = 0;
    // A task-allocated copy of the path; `type` may be null.
    virtual HRESULT GetCurFile(LPOLESTR* path, AM_MEDIA_TYPE* type) = 0;

protected:
    ~IFileSinkFilter() = default;
};

// The format of a capture filter's pin: on the capture pin width, height and a forced frame
// rate (AvgTimePerFrame); on the preview pin the subtype (RGB32, RGB24 or RGB8). Set only while
// the graph is stopped (VFW_E_NOT_STOPPED).
struct IAMStreamConfig : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IAMStreamConfig);
    virtual HRESULT SetFormat(AM_MEDIA_TYPE* type) = 0;
    // A task-allocated media type, freed with DeleteMediaType.
    virtual HRESULT GetFormat(AM_MEDIA_TYPE** type) = 0;

protected:
    ~IAMStreamConfig() = default;
};

// Told how far a copy of a capture file has come.
struct IAMCopyCaptureFileProgress : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IAMCopyCaptureFileProgress);
    // `percent` from 0 to 100. A failure result cancels the copy.
    virtual HRESULT Progress(int percent) = 0;

protected:
    ~IAMCopyCaptureFileProgress() = default;
};

// Lays out capture graphs: finds pins by category and type, renders capture paths to a
// multiplexer and preview paths to a video renderer, and switches streams on a running graph.
struct ICaptureGraphBuilder2 : IUnknown {
    ZORAZ_INTERFACE_IID(IID_ICaptureGraphBuilder2);
    virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
    virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;
    // Adds an AVI multiplexer ("AVI Mux") and a file writer ("File Writer") writing `file`,
    // connected, and hands out both (either out pointer may be null). Only MEDIASUBTYPE_Avi.
    virtual HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** mux,
                                      IFileSinkFilter** sink) = 0;
    // An interface of the pin of `category`/`type` on `filter` (IAMStreamConfig), or of the
    // filter itself when `category` is null.
    virtual HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter,
                                  REFIID iid, void** out) = 0;
    // Connects the `category`/`type` pin of `source` (a filter or a pin) through `compressor`
    // (may be null; it must be in the graph) to `renderer` (a multiplexer). With a null renderer
    // for the preview category, a video renderer is added and used.
    virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                 IBaseFilter* compressor, IBaseFilter* renderer) = 0;
    // Blocks (start = MAXLONGLONG) or runs (start null or 0, stop MAXLONGLONG) the streams of
    // `category`/`type` of `filter` (null: of every filter). The cookies are ignored.
    virtual HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter,
                                  REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD startCookie,
                                  WORD stopCookie) = 0;
    // Creates `file` when needed and reserves `bytes` of disk for it (its content is kept).
    virtual HRESULT AllocCapFile(LPCOLESTR file, ULONGLONG bytes) = 0;
    // Copies the recording in `oldFile` (its AVI data only, not the rest of a preallocated file)
    // to `newFile`, which is replaced whole or not at all.
    virtual HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort,
                                    IAMCopyCaptureFileProgress* progress) = 0;
    // The `index`-th pin of `source` in `direction` with `category` and `type` (either null:
    // any), only unconnected ones when `unconnected`. E_FAIL when there is none.
    virtual HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category,
                            const GUID* type, BOOL unconnected, int index, IPin** pin) = 0;

protected:
    ~ICaptureGraphBuilder2() = default;
};
