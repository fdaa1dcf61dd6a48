// VideoModule: changing devices and compressors in a built graph, and the temporary file.
#include "SDK/AVModule/video_module.h"

namespace zoraz::video {
namespace {

// The pin that `pin` is connected to, or null.
ComPtr<IPin> PeerOf(IPin* pin)
{
    // Empty when `pin` is null or has no connection.
    ComPtr<IPin> peer;
    if (pin)
        pin->ConnectedTo(peer.Put());
    return peer;
}

// A null on either side never matches, so two nulls must be checked separately by the caller.
bool SameName(IMoniker* a, IMoniker* b)
{
    return a && b && zoraz::media::FriendlyName(a) == zoraz::media::FriendlyName(b);
}

}  // namespace

HRESULT VideoModule::SetVideoDevice(IMoniker* device)
{
    // A video device is required; audio alone may be null, which leaves the module without sound.
    if (device == nullptr)
        return E_INVALIDARG;
    return ExchangeDevice(true, device);
}

HRESULT VideoModule::SetAudioDevice(IMoniker* device) { return ExchangeDevice(false, device); }

HRESULT VideoModule::ExchangeDevice(bool video, IMoniker* device)
{
    // Devices cannot change during a capture: E_FAIL.
    if (state_ == kCapturing)
        return E_FAIL;
    ComPtr<IMoniker>& current = video ? videoDevice_ : audioDevice_;
    ComPtr<IBaseFilter>& filter = video ? videoFilter_ : audioFilter_;
    // The same friendly name, or no device before and after, changes nothing and does not stop the
    // preview.
    if (SameName(current.Get(), device) || (!current && !device))
        return S_OK;
    bool previewing = state_ == kPreviewing;
    HRESULT hr = S_OK;
    // The preview is stopped before filters change; a failed Stop returns with nothing changed.
    if (previewing && FAILED(hr = mediaControl_->Stop()))
        return hr;

    // Remembers which downstream pins the old device fed (capture for both, preview only for
    // video), so that the new device can be wired to the same places.
    ComPtr<IPin> captureDownstream, previewDownstream;
    if (GraphBuilt() && filter) {
        ComPtr<IPin> capture, preview;
        builder_->FindPin(filter.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, video ? &MEDIATYPE_Video : &MEDIATYPE_Audio,
                          FALSE, 0, capture.Put());
        captureDownstream = PeerOf(capture.Get());
        if (video) {
            builder_->FindPin(filter.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, FALSE, 0,
                              preview.Put());
            previewDownstream = PeerOf(preview.Get());
        }
        // Removing the filter drops its connections; its stream config belongs to it, so that is
        // released too.
        graph_->RemoveFilter(filter.Get());
        filter.Reset();
        (video ? videoConfig_ : audioConfig_).Reset();
    }
    // The moniker is stored even without a graph, so the next build binds it.
    current = ComPtr<IMoniker>::Share(device);

    // The new filter is connected directly to the remembered pins; if the old one fed nothing, the
    // new one stays unconnected.
    if (GraphBuilt() && device) {
        if (FAILED(hr = device->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.PutVoid())) ||
            FAILED(hr = graph_->AddFilter(filter.Get(), video ? u"VideoCapture" : u"AudioCapture")))
            return hr;
        const GUID& type = video ? MEDIATYPE_Video : MEDIATYPE_Audio;
        // The result is not checked: a filter without a stream config leaves the config pointer
        // null.
        builder_->FindInterface(&PIN_CATEGORY_CAPTURE, &type, filter.Get(), IID_IAMStreamConfig,
                                (video ? videoConfig_ : audioConfig_).PutVoid());
        ComPtr<IPin> capture, preview;
        builder_->FindPin(filter.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, &type, FALSE, 0, capture.Put());
        if (captureDownstream && FAILED(hr = graph_->ConnectDirect(capture.Get(), captureDownstream.Get(), nullptr)))
            return hr;
        if (video && previewDownstream) {
            builder_->FindPin(filter.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, FALSE, 0,
                              preview.Put());
            if (FAILED(hr = graph_->ConnectDirect(preview.Get(), previewDownstream.Get(), nullptr)))
                return hr;
        }
    }
    if (previewing) {
        // The new device starts with its streams running: while previewing, nothing may reach
        // the recording.
        Block(MEDIATYPE_Video, videoFilter_.Get());
        // The audio filter is null after switching to no sound device, so only video is blocked
        // then.
        if (audioFilter_)
            Block(MEDIATYPE_Audio, audioFilter_.Get());
        // The result of Run becomes the method's result; without a preview, hr is still the last
        // step's S_OK.
        hr = mediaControl_->Run();
    }
    return hr;
}

// The new compressor is stored before the exchange. If the exchange fails for a non-null
// compressor, it is forgotten and E_FAIL is returned; removing one (null) returns the exchange's
// own result and stays removed.
HRESULT VideoModule::SetCompressor(bool video, IMoniker* compressor)
{
    ComPtr<IMoniker>& current = video ? videoCompressor_ : audioCompressor_;
    if (SameName(current.Get(), compressor))
        return S_OK;
    current = ComPtr<IMoniker>::Share(compressor);
    HRESULT hr = ExchangeCompressor(video);
    if (compressor && FAILED(hr)) {
        current.Reset();
        return E_FAIL;
    }
    return hr;
}

HRESULT VideoModule::ExchangeCompressor(bool video)
{
    // Without a graph the choice is only remembered; BuildFilters binds it at the next build.
    if (!GraphBuilt())
        return S_OK;
    ComPtr<IBaseFilter>& source = video ? videoFilter_ : audioFilter_;
    ComPtr<IBaseFilter>& old = video ? videoCompressorFilter_ : audioCompressorFilter_;
    const ComPtr<IMoniker>& wanted = video ? videoCompressor_ : audioCompressor_;
    const GUID& type = video ? MEDIATYPE_Video : MEDIATYPE_Audio;
    // Without a sound device the compressor waits for the next build.
    if (!source)
        return video ? E_FAIL : S_OK;

    HRESULT hr = S_OK;
    ComPtr<IPin> capture, muxPin;
    if (FAILED(hr = builder_->FindPin(source.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, &type, FALSE, 0,
                                      capture.Put())))
        return E_FAIL;
    // An existing compressor is unhooked on both sides and removed; the pin its output fed is kept
    // as the place to reconnect.
    if (old) {
        ComPtr<IPin> in, out;
        builder_->FindPin(old.Get(), PINDIR_INPUT, nullptr, nullptr, FALSE, 0, in.Put());
        builder_->FindPin(old.Get(), PINDIR_OUTPUT, nullptr, nullptr, FALSE, 0, out.Put());
        muxPin = PeerOf(out.Get());
        graph_->Disconnect(capture.Get());
        graph_->Disconnect(in.Get());
        graph_->Disconnect(out.Get());
        if (muxPin)
            graph_->Disconnect(muxPin.Get());
        graph_->RemoveFilter(old.Get());
        old.Reset();
    } else {
        // Without a compressor the capture pin feeds the mux directly. A video pin with no peer
        // gives E_FAIL, while audio without one goes on.
        muxPin = PeerOf(capture.Get());
        if (muxPin) {
            graph_->Disconnect(capture.Get());
            graph_->Disconnect(muxPin.Get());
        } else if (video) {
            return E_FAIL;
        }
    }
    // The new filter is bound into the same slot, so it becomes the stored compressor filter.
    if (wanted) {
        if (FAILED(hr = wanted->BindToObject(nullptr, nullptr, IID_IBaseFilter, old.PutVoid())) ||
            FAILED(hr = graph_->AddFilter(old.Get(), nullptr))) {
            old.Reset();
            return hr;
        }
        // A sound device that was never recorded gets its compressor connected at the next build.
        if (!muxPin)
            return S_OK;
        ComPtr<IPin> in, out;
        // TRUE restricts the search to unconnected pins; Connect, unlike ConnectDirect, lets the
        // graph insert converting filters between the pins.
        if (FAILED(hr = builder_->FindPin(old.Get(), PINDIR_INPUT, nullptr, nullptr, TRUE, 0, in.Put())) ||
            FAILED(hr = builder_->FindPin(old.Get(), PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0, out.Put())) ||
            FAILED(hr = graph_->Connect(capture.Get(), in.Get())))
            return hr;
        return graph_->Connect(out.Get(), muxPin.Get());
    }
    // With no compressor wanted, the capture pin goes back straight to the mux, if a mux pin was
    // found.
    return muxPin ? graph_->Connect(capture.Get(), muxPin.Get()) : S_OK;
}

HRESULT VideoModule::RedirectFileWriter()
{
    // Without a built graph there is no writer; BuildGraph passes the current temporary file to
    // SetOutputFileName.
    if (!fileWriter_)
        return S_OK;
    std::u16string path = zoraz::media::ToUtf16(tempFile_);
    return fileWriter_->SetFileName(path.c_str(), nullptr);
}

}  // namespace zoraz::video
