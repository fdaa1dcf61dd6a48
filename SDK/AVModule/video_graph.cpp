// VideoModule: choosing the devices, building the filters and the graph, stream control and
// tearing the graph down.
#include "SDK/AVModule/video_module.h"

namespace zoraz::video {
namespace {

// A moniker from a stored display name that still binds to a filter, or null.
ComPtr<IMoniker> StoredDevice(const std::string& name)
{
    // Binding once checks that the device is present now; the test filter is released on return.
    ComPtr<IMoniker> moniker;
    if (name.empty() || FAILED(zoraz::media::ParseDisplayName(name, moniker.Put())))
        return nullptr;
    ComPtr<IBaseFilter> test;
    if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, test.PutVoid())))
        return nullptr;
    return moniker;
}

ComPtr<IMoniker> FirstOf(REFCLSID category)
{
    // The first device of the category in enumeration order, or null when there is none.
    auto list = zoraz::media::ListCategory(category);
    return list.empty() ? nullptr : list.front();
}

}  // namespace

void VideoModule::ChooseDevices(const std::string& videoName, const std::string& audioName)
{
    // Stored names take priority, then the first device of each category; either can end up null
    // when nothing is installed.
    videoDevice_ = StoredDevice(videoName);
    audioDevice_ = StoredDevice(audioName);
    if (!videoDevice_)
        videoDevice_ = FirstOf(CLSID_VideoInputDeviceCategory);
    if (!audioDevice_)
        audioDevice_ = FirstOf(CLSID_AudioInputDeviceCategory);
}

HRESULT VideoModule::EnsureGraph()
{
    // Does nothing once built; otherwise builds the filters first and the graph after.
    if (GraphBuilt())
        return S_OK;
    HRESULT hr = BuildFilters();
    return SUCCEEDED(hr) ? BuildGraph() : hr;
}

HRESULT VideoModule::BuildFilters()
{
    // A build that failed before leaves nothing half-made behind for this one.
    TearDown();
    // The builder and the graph are created fresh after TearDown has released any earlier ones.
    HRESULT hr = MediaCreateInstance(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, builder_.PutVoid());
    if (SUCCEEDED(hr))
        hr = MediaCreateInstance(CLSID_FilterGraph, IID_IGraphBuilder, graph_.PutVoid());
    if (FAILED(hr))
        return hr;
    // The bus speaks on streaming threads; the module acts only on its own thread.
    zoraz::media::SetSourceErrorListener(graph_.Get(), [this, apartment = apartment_.get()] {
        // Queued to the apartment object, so OnSourceError runs on that object's thread, not on
        // the streaming thread that reported the error.
        QMetaObject::invokeMethod(apartment, [this] { OnSourceError(); }, Qt::QueuedConnection);
    });
    // No video device means no graph: E_FAIL, with the builder and the empty graph kept until the
    // next TearDown.
    if (!videoDevice_)
        return E_FAIL;
    if (FAILED(hr = videoDevice_->BindToObject(nullptr, nullptr, IID_IBaseFilter, videoFilter_.PutVoid())))
        return hr;
    // The builder is given the graph only after the video filter has bound.
    builder_->SetFiltergraph(graph_.Get());
    if (FAILED(hr = graph_->AddFilter(videoFilter_.Get(), u"VideoCapture")))
        return hr;

    // The native size comes from the capture format's video header; it stays unchanged when there
    // is no config or the format has no such header.
    if (SUCCEEDED(builder_->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, videoFilter_.Get(),
                                          IID_IAMStreamConfig, videoConfig_.PutVoid()))) {
        AM_MEDIA_TYPE* format = nullptr;
        if (SUCCEEDED(videoConfig_->GetFormat(&format))) {
            if (const VIDEOINFOHEADER* info = VideoInfo(*format)) {
                nativeWidth_ = info->bmiHeader.biWidth;
                nativeHeight_ = info->bmiHeader.biHeight;
            }
            // DeleteMediaType frees the format that GetFormat allocated.
            DeleteMediaType(format);
        }
    }
    // The preview runs in the screen's pixel format; the frame taps read it the same way.
    ComPtr<IAMStreamConfig> preview;
    if (SUCCEEDED(builder_->FindInterface(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, videoFilter_.Get(),
                                          IID_IAMStreamConfig, preview.PutVoid()))) {
        AM_MEDIA_TYPE* format = nullptr;
        if (SUCCEEDED(preview->GetFormat(&format))) {
            // 32 bits gives RGB32, 24 gives RGB24, and any other depth, such as 16, gives RGB8;
            // the result of SetFormat is not checked.
            int bits = zoraz::media::ScreenBitsPerPixel();
            format->subtype = bits == 32 ? MEDIASUBTYPE_RGB32 : bits == 24 ? MEDIASUBTYPE_RGB24 : MEDIASUBTYPE_RGB8;
            preview->SetFormat(format);
            DeleteMediaType(format);
        }
    }
    // A compressor that fails to bind or to join the graph leaves its filter null, so the video is
    // recorded uncompressed.
    if (videoCompressor_ &&
        SUCCEEDED(videoCompressor_->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                 videoCompressorFilter_.PutVoid())) &&
        FAILED(graph_->AddFilter(videoCompressorFilter_.Get(), nullptr)))
        videoCompressorFilter_.Reset();

    // A sound device that fails to bind leaves no sound, but one that binds and cannot be added
    // fails the whole build.
    if (audioDevice_ &&
        SUCCEEDED(audioDevice_->BindToObject(nullptr, nullptr, IID_IBaseFilter, audioFilter_.PutVoid()))) {
        if (FAILED(hr = graph_->AddFilter(audioFilter_.Get(), u"AudioCapture")))
            return hr;
        builder_->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, audioFilter_.Get(), IID_IAMStreamConfig,
                                audioConfig_.PutVoid());
        if (audioCompressor_ &&
            SUCCEEDED(audioCompressor_->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                     audioCompressorFilter_.PutVoid())) &&
            FAILED(graph_->AddFilter(audioCompressorFilter_.Get(), nullptr)))
            audioCompressorFilter_.Reset();
    }
    return S_OK;
}

HRESULT VideoModule::BuildGraph()
{
    if (GraphBuilt())
        return S_OK;
    if (!videoFilter_)
        return E_FAIL;
    // SetOutputFileName makes the AVI mux and the file writer for the temporary file.
    std::u16string temp = zoraz::media::ToUtf16(tempFile_);
    HRESULT hr = builder_->SetOutputFileName(&MEDIASUBTYPE_Avi, temp.c_str(), mux_.Put(), fileWriter_.Put());
    if (FAILED(hr))
        return hr;
    // Capture goes through the optional compressor to the mux, and the preview to a default
    // renderer; either failing fails the build.
    if (FAILED(hr = builder_->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, videoFilter_.Get(),
                                           videoCompressorFilter_.Get(), mux_.Get())) ||
        FAILED(hr = builder_->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, videoFilter_.Get(), nullptr,
                                           nullptr)))
        return hr;
    // Sound that cannot be recorded only leaves the recording silent.
    if (audioFilter_ && FAILED(builder_->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, audioFilter_.Get(),
                                                      audioCompressorFilter_.Get(), mux_.Get())))
        audioEnabled_ = false;
    // The video window comes from the graph; without it the build fails.
    if (FAILED(graph_.As(&videoWindow_)))
        return E_FAIL;
    if (owner_)
        AttachVideoWindow();
    // A forced rate rewrites the capture format's time per frame: 25 fps gives 10,000,000 / 25 =
    // 400000.
    if (useFrameRate_ && videoConfig_) {
        AM_MEDIA_TYPE* format = nullptr;
        if (SUCCEEDED(videoConfig_->GetFormat(&format))) {
            if (VideoInfo(*format)) {
                // The cast is made only after VideoInfo has found a video header.
                reinterpret_cast<VIDEOINFOHEADER*>(format->pbFormat)->AvgTimePerFrame = 10'000'000 / frameRate_;
                videoConfig_->SetFormat(format);
            }
            DeleteMediaType(format);
        }
    }
    // The media control is obtained last; its result is the result of the build.
    return graph_.As(&mediaControl_);
}

// A start time of MAXLONGLONG keeps the stream from ever starting, so nothing of it reaches the
// mux until Run is called.
HRESULT VideoModule::Block(const GUID& type, IBaseFilter* filter, const GUID& category)
{
    REFERENCE_TIME start = MAXLONGLONG;
    return builder_->ControlStream(&category, &type, filter, &start, nullptr, 0, 0);
}

HRESULT VideoModule::Run(const GUID& type, IBaseFilter* filter, const GUID& category)
{
    // No start time starts the stream at once, and a stop of MAXLONGLONG never stops it.
    REFERENCE_TIME stop = MAXLONGLONG;
    return builder_->ControlStream(&category, &type, filter, nullptr, &stop, 0, 0);
}

// Removes every filter downstream of `filter`, depth first, leaving `filter` itself.
void VideoModule::RemoveDownstream(IBaseFilter* filter)
{
    // Returns at once for a null filter, such as an absent audio device.
    ComPtr<IEnumPins> pins;
    if (filter == nullptr || FAILED(filter->EnumPins(pins.Put())))
        return;
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        ComPtr<IPin> connected;
        if (FAILED(pin->ConnectedTo(connected.Put())))
            continue;
        PIN_INFO info{};
        if (FAILED(connected->QueryPinInfo(&info)))
            continue;
        // Adopt takes over the reference that QueryPinInfo placed in pFilter, so it is released.
        ComPtr<IBaseFilter> next = ComPtr<IBaseFilter>::Adopt(info.pFilter);
        // Only peers that are input pins lie downstream; the upstream filters that feed this
        // filter's inputs are left alone.
        if (info.dir == PINDIR_INPUT) {
            RemoveDownstream(next.Get());
            graph_->RemoveFilter(next.Get());
        }
    }
}

void VideoModule::TearDown()
{
    // A graph still lent out must not call back into this module.
    if (graph_)
        zoraz::media::SetSourceErrorListener(graph_.Get(), nullptr);
    // The graph is stopped before any of its parts are released.
    if (mediaControl_)
        mediaControl_->Stop();
    mux_.Reset();
    fileWriter_.Reset();
    if (videoWindow_) {
        // The window is detached from its owner and hidden before release.
        videoWindow_->put_Owner(nullptr);
        videoWindow_->put_Visible(FALSE);
        videoWindow_.Reset();
    }
    if (graph_) {
        // Only filters downstream of the capture filters are removed; the capture filters go when
        // the graph is released below.
        RemoveDownstream(videoFilter_.Get());
        RemoveDownstream(audioFilter_.Get());
    }
    mediaControl_.Reset();
    videoConfig_.Reset();
    audioConfig_.Reset();
    videoCompressorFilter_.Reset();
    audioCompressorFilter_.Reset();
    videoFilter_.Reset();
    audioFilter_.Reset();
    graph_.Reset();
    builder_.Reset();
    // Every pointer is now null and the state is back to stopped, so EnsureGraph builds again from
    // the start.
    state_ = kStopped;
    videoAnnounced_ = false;
    graphLocked_ = false;
}

}  // namespace zoraz::video
