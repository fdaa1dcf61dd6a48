// The splice of a frame tap into the preview path, and its removal; both undo what they did
// when a step fails, so a lent graph is never handed back half rewired.
#include "platform/media/frame_tap.h"

#include "platform/com/comptr.h"
#include "platform/media/media.h"

namespace zoraz::media {
namespace {

// The first pin of `filter` that points `direction`.
HRESULT PinOf(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin)
{
    ComPtr<IEnumPins> pins;
    HRESULT hr = filter->EnumPins(pins.Put());
    if (FAILED(hr))
        return hr;
    ComPtr<IPin> candidate;
    while (pins->Next(1, candidate.Put(), nullptr) == S_OK) {
        PIN_DIRECTION which;
        if (SUCCEEDED(candidate->QueryDirection(&which)) && which == direction) {
            *pin = candidate.Detach();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

// The preview pin of "VideoCapture" and the pin it feeds.
HRESULT FindPreviewLink(IGraphBuilder* graph, ICaptureGraphBuilder2* builder, IPin** preview, IPin** downstream)
{
    ComPtr<ICaptureGraphBuilder2> made;
    if (builder == nullptr) {
        HRESULT hr = MediaCreateInstance(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, made.PutVoid());
        if (FAILED(hr) || FAILED(hr = made->SetFiltergraph(graph)))
            return hr;
        builder = made.Get();
    }
    ComPtr<IBaseFilter> camera;
    HRESULT hr = graph->FindFilterByName(u"VideoCapture", camera.Put());
    if (FAILED(hr) ||
        FAILED(hr = builder->FindPin(camera.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, FALSE, 0,
                                     preview)))
        return hr;
    return (*preview)->ConnectedTo(downstream);
}

}  // namespace

HRESULT SpliceIntoPreview(IGraphBuilder* graph, ICaptureGraphBuilder2* builder, IBaseFilter* tap)
{
    if (graph == nullptr || tap == nullptr)
        return E_POINTER;
    ComPtr<IPin> preview, downstream, in, out;
    HRESULT hr = FindPreviewLink(graph, builder, preview.Put(), downstream.Put());
    if (FAILED(hr) || FAILED(hr = PinOf(tap, PINDIR_INPUT, in.Put())) ||
        FAILED(hr = PinOf(tap, PINDIR_OUTPUT, out.Put())) || FAILED(hr = graph->AddFilter(tap, nullptr)))
        return hr;
    graph->Disconnect(preview.Get());
    if (SUCCEEDED(hr = graph->ConnectDirect(preview.Get(), in.Get(), nullptr)) &&
        SUCCEEDED(hr = graph->ConnectDirect(out.Get(), downstream.Get(), nullptr)))
        return S_OK;
    graph->RemoveFilter(tap);
    graph->ConnectDirect(preview.Get(), downstream.Get(), nullptr);
    return hr;
}

HRESULT RemoveFromPreview(IGraphBuilder* graph, IBaseFilter* tap)
{
    if (graph == nullptr || tap == nullptr)
        return E_POINTER;
    FILTER_INFO info{};
    HRESULT hr = tap->QueryFilterInfo(&info);
    if (FAILED(hr))
        return hr;
    ComPtr<IGraphBuilder> owner = ComPtr<IGraphBuilder>::Adopt(info.pGraph);
    if (owner.Get() != graph)
        return VFW_E_NOT_FOUND;
    ComPtr<IPin> in, out, upstream, downstream;
    if (FAILED(hr = PinOf(tap, PINDIR_INPUT, in.Put())) || FAILED(hr = PinOf(tap, PINDIR_OUTPUT, out.Put())))
        return hr;
    bool fed = SUCCEEDED(in->ConnectedTo(upstream.Put()));
    bool feeds = SUCCEEDED(out->ConnectedTo(downstream.Put()));
    if (FAILED(hr = graph->RemoveFilter(tap)))
        return hr;
    if (!fed || !feeds || SUCCEEDED(hr = graph->ConnectDirect(upstream.Get(), downstream.Get(), nullptr)))
        return S_OK;
    // Put the tap back as it was rather than leave the preview pin feeding nothing.
    graph->AddFilter(tap, nullptr);
    graph->ConnectDirect(upstream.Get(), in.Get(), nullptr);
    graph->ConnectDirect(out.Get(), downstream.Get(), nullptr);
    return hr;
}

}  // namespace zoraz::media
