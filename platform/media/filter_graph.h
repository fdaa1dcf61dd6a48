// Internal: the filter graph, a pipeline of filters with connections, gates and a run state.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/pin_filter.h"

namespace zoraz::media {

class FilterGraph final : public ImplBase, public Object<FilterGraph, IGraphBuilder, IMediaControl> {
public:
    FilterGraph();

    // IGraphBuilder
    HRESULT AddFilter(IBaseFilter* filter, LPCOLESTR name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT FindFilterByName(LPCOLESTR name, IBaseFilter** filter) override;
    HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) override;
    HRESULT Disconnect(IPin* pin) override;
    HRESULT Connect(IPin* output, IPin* input) override;

    // IMediaControl
    HRESULT Run() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG msTimeout, FILTER_STATE* state) override;

    // Also answers IVideoWindow: the window of the renderer in the graph (its reference).
    HRESULT QueryInterface(REFIID iid, void** out) override;

    IGraphBuilder* Interface() { return this; }
    bool IsRunning() const { return running_; }
    GstElement* Pipeline() const { return pipeline_; }
    const std::vector<ComPtr<IBaseFilter>>& Filters() const { return filters_; }

    // Opens and closes the gates so: a blocked sound stream that sits beside a running capture
    // picture is recorded as silence (the multiplexer needs both streams to go on), otherwise
    // blocked streams are dropped.
    void ApplyGates();

    // The text of the first error a filter reported since the last run, empty when none.
    std::string LastError();

    // Who hears, on a streaming thread, that a source filter failed during a run (a camera
    // unplugged); empty for nobody. Once this returns, the previous listener is not running and
    // is not called again.
    void SetSourceErrorListener(std::function<void()> listener);
    // Whether a source filter reported an error since the graph last started running.
    bool SourceFailed();

private:
    ~FilterGraph() override;

    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    HRESULT Unlink(Pin* output);
    void StopPipeline();

    GstElement* pipeline_ = nullptr;
    std::vector<ComPtr<IBaseFilter>> filters_;
    bool running_ = false;
    int unnamed_ = 0;
    std::mutex errorLock_;
    std::string error_;
    bool sourceFailed_ = false;
    std::function<void()> sourceErrorListener_;
};

}  // namespace zoraz::media
