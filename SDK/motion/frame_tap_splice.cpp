// The module's frame tap in the video module's lent graph: spliced at Initialize, taken out at
// Terminate.
#include "SDK/motion/motion_module.h"
#include "platform/media/frame_tap.h"

namespace zoraz::motion {

HRESULT MotionModule::SpliceTap()
{
    HRESULT hr = MediaCreateInstance(CLSID_SampleGrabber, IID_IBaseFilter, tap_.PutVoid());
    if (FAILED(hr) || FAILED(hr = tap_.As(&grabber_)))
        return hr;
    grabber_->SetOneShot(FALSE);
    grabber_->SetBufferSamples(FALSE);
    grabber_->SetCallback(this, 0);

    // Refused while the video module previews or captures (E_PENDING): nothing is spliced.
    ComPtr<IGraphBuilder> graph;
    if (FAILED(hr = video_->LockFilterGraph(graph.Put(), FALSE)))
        return hr;
    hr = zoraz::media::SpliceIntoPreview(graph.Get(), nullptr, tap_.Get());
    video_->UnlockFilterGraph();
    if (FAILED(hr))
        return hr;

    ScopedMediaType type;
    if (FAILED(hr = grabber_->GetConnectedMediaType(&type)))
        return hr;
    const VIDEOINFOHEADER* info = VideoInfo(type.Get());
    if (info == nullptr || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight <= 0)
        return E_FAIL;
    const FrameGeometry geometry{static_cast<uint32_t>(info->bmiHeader.biWidth),
                                 static_cast<uint32_t>(info->bmiHeader.biHeight), info->bmiHeader.biBitCount};
    return detector_.Prepare(geometry) ? S_OK : E_OUTOFMEMORY;
}

void MotionModule::RemoveTap()
{
    if (!grabber_)
        return;
    // First of all, no frame may reach this module any more, even when the graph cannot be
    // lent now (the video module previews): the tap then stays and passes frames unmarked.
    grabber_->SetCallback(nullptr, 0);
    if (!video_ || !tap_)
        return;
    ComPtr<IGraphBuilder> graph;
    if (FAILED(video_->LockFilterGraph(graph.Put(), FALSE)))
        return;
    zoraz::media::RemoveFromPreview(graph.Get(), tap_.Get());
    video_->UnlockFilterGraph();
}

}  // namespace zoraz::motion
