// Internal: the kinds of filter the layer makes.
#pragma once

#include <gst/gst.h>

#include "platform/media/graph.h"

namespace zoraz::media {

// A capture device's filter: pins "Capture" (PIN_CATEGORY_CAPTURE) and, for pictures,
// "Preview" (PIN_CATEGORY_PREVIEW), each behind a gate; IAMStreamConfig on both. Opens the
// device once to learn its formats: E_FAIL when it cannot be opened.
HRESULT CreateVideoCaptureFilter(GstDevice* device, IBaseFilter** filter);
HRESULT CreateAudioCaptureFilter(GstDevice* device, IBaseFilter** filter);

// A compressor: converter and encoder of `factory`, pins "Input" and "Output".
HRESULT CreateCompressorFilter(GstElementFactory* factory, bool audio, IBaseFilter** filter);
// A format converter, pins "Input" and "Output".
HRESULT CreateConverterFilter(bool audio, IBaseFilter** filter);
// The AVI multiplexer: one free input pin at a time ("Input 01", "Input 02", ...), "Output".
HRESULT CreateAviMuxFilter(IBaseFilter** filter);
// The file writer (IFileSinkFilter): pin "Input".
HRESULT CreateFileWriterFilter(IBaseFilter** filter);
// The video renderer (IVideoWindow): pin "Input".
HRESULT CreateVideoRendererFilter(IBaseFilter** filter);
// The sample grabber (ISampleGrabber): pins "Input" and "Output".
HRESULT CreateSampleGrabberFilter(IBaseFilter** filter);

// Registers the sample grabber element with GStreamer (once, at start-up).
void RegisterGrabberElement();
// Registers the virtual device provider (once, at start-up).
void RegisterVirtualDeviceProvider();

}  // namespace zoraz::media

struct ICreateDevEnum;
namespace zoraz::media {
// The system device enumerator and the capture graph builder.
HRESULT CreateSystemDeviceEnum(ICreateDevEnum** out);
HRESULT CreateCaptureGraphBuilder(ICaptureGraphBuilder2** out);
HRESULT CreateFilterGraph(IGraphBuilder** out);
}  // namespace zoraz::media
