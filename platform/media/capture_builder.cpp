// The capture graph builder: finds pins by category and type, renders capture paths to a
// multiplexer and preview paths to a video renderer, switches streams, and handles the
// capture file.
#include "platform/media/capture_file.h"
#include "platform/media/filter_graph.h"
#include "platform/media/filters.h"
#include "platform/media/media.h"

namespace zoraz::media {
namespace {

// A pin matches when its direction is equal and, for each of category and type that is given, its
// value agrees. A null category or type matches anything, and a pin whose major type is
// MEDIATYPE_Stream matches any requested type.
bool Matches(const Pin* pin, PIN_DIRECTION direction, const GUID* category, const GUID* type)
{
    return pin->Direction() == direction && (category == nullptr || pin->Category() == *category) &&
           (type == nullptr || pin->MajorType() == *type || pin->MajorType() == MEDIATYPE_Stream);
}

// Every method works on one graph held in graph_. It is either set once by SetFiltergraph or
// created on first use by GetFiltergraph, so later calls all build into the same graph.
class CaptureGraphBuilder final : public ImplBase, public Object<CaptureGraphBuilder, ICaptureGraphBuilder2> {
public:
    HRESULT SetFiltergraph(IGraphBuilder* graph) override
    {
        if (graph == nullptr)
            return E_POINTER;
        // Once a graph is held, whether set here or created lazily, it cannot be replaced.
        if (graph_)
            return E_UNEXPECTED;
        // Only this program's own FilterGraph is accepted, because ControlStream reaches into it
        // through ImplOf.
        if (ImplOf<FilterGraph>(graph) == nullptr)
            return E_INVALIDARG;
        graph_ = ComPtr<IGraphBuilder>::Share(graph);
        return S_OK;
    }

    HRESULT GetFiltergraph(IGraphBuilder** graph) override
    {
        if (graph == nullptr)
            return E_POINTER;
        // The graph is created on first request and kept, so callers that never set one still
        // share a single graph.
        if (!graph_) {
            HRESULT hr = CreateFilterGraph(graph_.Put());
            if (FAILED(hr))
                return hr;
        }
        return graph_.CopyTo(graph);
    }

    HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** mux,
                              IFileSinkFilter** sink) override
    {
        if (type == nullptr || file == nullptr)
            return E_POINTER;
        // Both outputs are cleared first, so every failure path leaves them null.
        if (mux)
            *mux = nullptr;
        if (sink)
            *sink = nullptr;
        if (*type != MEDIASUBTYPE_Avi)
            return E_INVALIDARG;
        ComPtr<IGraphBuilder> graph;
        HRESULT hr = GetFiltergraph(graph.Put());
        if (FAILED(hr))
            return hr;
        ComPtr<IBaseFilter> muxer, writer;
        if (FAILED(hr = CreateAviMuxFilter(muxer.Put())) || FAILED(hr = CreateFileWriterFilter(writer.Put())))
            return hr;
        ComPtr<IFileSinkFilter> fileSink;
        // The writer takes the target file name before either filter joins the graph.
        writer.As(&fileSink);
        fileSink->SetFileName(file, nullptr);
        if (FAILED(hr = graph->AddFilter(muxer.Get(), u"AVI Mux")))
            return hr;
        // Each failure after a filter was added removes the filters added so far, leaving the
        // graph without a half-built AVI output.
        if (FAILED(hr = graph->AddFilter(writer.Get(), u"File Writer"))) {
            graph->RemoveFilter(muxer.Get());
            return hr;
        }
        ComPtr<IPin> out, in;
        muxer->FindPin(u"Output", out.Put());
        writer->FindPin(u"Input", in.Put());
        if (FAILED(hr = graph->ConnectDirect(out.Get(), in.Get(), nullptr))) {
            graph->RemoveFilter(writer.Get());
            graph->RemoveFilter(muxer.Get());
            return hr;
        }
        // The references pass to the caller only after the mux and writer are connected.
        if (mux)
            *mux = muxer.Detach();
        if (sink)
            *sink = fileSink.Detach();
        return S_OK;
    }

    HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                          void** out) override
    {
        if (out == nullptr || filter == nullptr)
            return E_POINTER;
        *out = nullptr;
        // Without a category, the filter itself is queried. Otherwise the interface comes from its
        // first output pin of that category and type, whether or not that pin is connected.
        if (category == nullptr)
            return filter->QueryInterface(iid, out);
        ComPtr<IPin> pin;
        HRESULT hr = FindPin(filter, PINDIR_OUTPUT, category, type, FALSE, 0, pin.Put());
        // A missing pin is reported as E_NOINTERFACE rather than as FindPin's own error.
        if (FAILED(hr))
            return E_NOINTERFACE;
        return pin->QueryInterface(iid, out);
    }

    HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                         IBaseFilter* compressor, IBaseFilter* renderer) override
    {
        if (source == nullptr)
            return E_POINTER;
        ComPtr<IGraphBuilder> graph;
        HRESULT hr = GetFiltergraph(graph.Put());
        if (FAILED(hr))
            return hr;
        ComPtr<IPin> from;
        // The source may be a filter or a pin. The first unconnected output of the category and
        // type is used.
        if (FAILED(hr = FindPin(source, PINDIR_OUTPUT, category, type, TRUE, 0, from.Put())))
            return hr;
        ComPtr<IBaseFilter> target = ComPtr<IBaseFilter>::Share(renderer);
        // With no renderer given, only a preview or uncategorised video stream gets a new video
        // renderer added to the graph; any other stream is rejected.
        if (!target) {
            bool preview = category == nullptr || *category == PIN_CATEGORY_PREVIEW;
            if (!preview || PinOf(from.Get())->MajorType() != MEDIATYPE_Video)
                return E_INVALIDARG;
            if (FAILED(hr = CreateVideoRendererFilter(target.Put())) ||
                FAILED(hr = graph->AddFilter(target.Get(), u"Video Renderer")))
                return hr;
        }
        // A compressor is spliced in between: the source connects to the compressor's first free
        // input, and its first free output becomes the source for the final connection.
        if (compressor) {
            ComPtr<IPin> compIn, compOut;
            if (FAILED(hr = FindPin(compressor, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, compIn.Put())) ||
                FAILED(hr = FindPin(compressor, PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0, compOut.Put())))
                return hr;
            if (FAILED(hr = graph->Connect(from.Get(), compIn.Get())))
                return hr;
            from = compOut;
        }
        ComPtr<IPin> to;
        if (FAILED(hr = FindPin(target.Get(), PINDIR_INPUT, nullptr, nullptr, TRUE, 0, to.Put())))
            return hr;
        return graph->Connect(from.Get(), to.Get());
    }

    HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter,
                          REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD, WORD) override
    {
        FilterGraph* graph = ImplOf<FilterGraph>(graph_.Get());
        if (graph == nullptr)
            return E_UNEXPECTED;
        // Only two requests are handled. A start of MAXLONGLONG blocks; a null or 0 start with a
        // null or MAXLONGLONG stop runs. For example, start 0 with stop null sets every matching
        // gate's blocked flag to false. Any other pair gives E_NOTIMPL, and the two WORD cookies
        // are ignored.
        bool block = start != nullptr && *start == MAXLONGLONG;
        bool run = (start == nullptr || *start == 0) && (stop == nullptr || *stop == MAXLONGLONG);
        if (!block && !run)
            return E_NOTIMPL;
        bool found = false;
        for (const auto& f : graph->Filters()) {
            // A null filter means every filter in the graph. Every gated output pin that matches
            // is switched, not only the first one.
            if (filter && f.Get() != filter)
                continue;
            for (const auto& pin : FilterOf(f.Get())->Pins()) {
                if (pin->GetGate() && Matches(pin.get(), PINDIR_OUTPUT, category, type)) {
                    pin->GetGate()->blocked = block;
                    found = true;
                }
            }
        }
        if (!found)
            return E_FAIL;
        // The loop above only stores flags on the gates; ApplyGates is called once, after all of
        // them are set.
        graph->ApplyGates();
        return S_OK;
    }

    HRESULT AllocCapFile(LPCOLESTR file, ULONGLONG bytes) override
    {
        if (file == nullptr)
            return E_POINTER;
        // The UTF-16 name is converted to UTF-8 for PreallocateFile.
        return PreallocateFile(ToUtf8(file), bytes);
    }

    HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int,
                            IAMCopyCaptureFileProgress* progress) override
    {
        if (oldFile == nullptr || newFile == nullptr)
            return E_POINTER;
        // The copy flags argument is ignored. A null progress never cancels, while a failed
        // Progress result from the caller's callback cancels the copy.
        return CopyRecording(ToUtf8(oldFile), ToUtf8(newFile), [progress](int percent) {
            return progress == nullptr || SUCCEEDED(progress->Progress(percent));
        });
    }

    HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                    BOOL unconnected, int index, IPin** pin) override
    {
        if (source == nullptr || pin == nullptr)
            return E_POINTER;
        *pin = nullptr;
        // When the source is itself a pin, only index 0 can succeed, and the pin must pass the
        // same direction, category, type and unconnected tests.
        if (Pin* given = PinOf(source)) {
            if (!Matches(given, direction, category, type) || (unconnected && given->Peer()) || index != 0)
                return E_FAIL;
            *pin = given;
            given->AddRef();
            return S_OK;
        }
        Filter* filter = FilterOf(source);
        if (filter == nullptr)
            return E_INVALIDARG;
        // The index counts only matching pins. For example, with pins Capture and Preview and the
        // preview category requested, index 0 returns Preview and index 1 fails.
        int seen = 0;
        for (const auto& p : filter->Pins()) {
            if (!Matches(p.get(), direction, category, type) || (unconnected && p->Peer()))
                continue;
            // The returned pin gets an AddRef that belongs to the caller.
            if (seen++ == index) {
                *pin = p.get();
                p->AddRef();
                return S_OK;
            }
        }
        return E_FAIL;
    }

private:
    ~CaptureGraphBuilder() override = default;

    ComPtr<IGraphBuilder> graph_;
};

}  // namespace

// A null result from Make is reported as E_OUTOFMEMORY.
HRESULT CreateCaptureGraphBuilder(ICaptureGraphBuilder2** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = CaptureGraphBuilder::Make().Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A new FilterGraph is made on each call; GetFiltergraph keeps the one it creates in graph_.
HRESULT CreateFilterGraph(IGraphBuilder** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = FilterGraph::Make().Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace zoraz::media
