// Splicing a frame tap (a sample grabber) into the preview path of a lent capture graph, and
// taking it out again: the one way the frame taps (motion detection, time-lapse) do both.
//
//   ComPtr<IGraphBuilder> graph;  video->LockFilterGraph(graph.Put(), FALSE);
//   HRESULT hr = zoraz::media::SpliceIntoPreview(graph.Get(), nullptr, tap.Get());
//   video->UnlockFilterGraph();   // on failure too
//
// Both need the graph stopped (lent, or never run).
#pragma once

#include "platform/media/graph.h"

namespace zoraz::media {

// Puts `tap` (a sample grabber filter not yet in the graph) between the preview pin of the
// filter named "VideoCapture" and the pin that pin fed, and adds it to the graph. `builder` may
// be null: one is made for the graph. On failure the graph is left as it was: the tap is not in
// it and the preview pin feeds what it fed before. VFW_E_NOT_CONNECTED when the preview pin
// feeds nothing.
HRESULT SpliceIntoPreview(IGraphBuilder* graph, ICaptureGraphBuilder2* builder, IBaseFilter* tap);

// The inverse: takes `tap` out of the graph and connects the pin that fed it straight to the
// pin it fed (the preview pin to the renderer, or to another tap spliced later). VFW_E_NOT_FOUND
// when the tap is not in the graph; on any other failure the tap stays where it was.
HRESULT RemoveFromPreview(IGraphBuilder* graph, IBaseFilter* tap);

}  // namespace zoraz::media
