// The capture-graph layer in one include, and the creation of its objects by class id.
//
// Environment: ZORAZ_VIRTUAL_DEVICES=1 adds a "Test Pattern Camera" (a moving ball, live) and a
// "Test Microphone" to the device lists; ZORAZ_REAL_DEVICES=0 hides the machine's own devices
// (tests use both, so that results never depend on the machine); ZORAZ_VIRTUAL_CAMERAS=2 adds a
// second camera, "Test Bars Camera".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/com/utf.h"
#include "platform/media/devices.h"
#include "platform/media/graph.h"
#include "platform/media/media_types.h"
#include "platform/media/sample_grabber.h"
#include "platform/media/video_window.h"

// Creates CLSID_FilterGraph (IGraphBuilder, IMediaControl), CLSID_CaptureGraphBuilder2,
// CLSID_SystemDeviceEnum (ICreateDevEnum), CLSID_SampleGrabber (IBaseFilter, ISampleGrabber)
// and CLSID_FileWriter (IBaseFilter, IFileSinkFilter). REGDB_E_CLASSNOTREG for anything else.
HRESULT MediaCreateInstance(REFCLSID clsid, REFIID iid, void** out);

namespace zoraz::media {

// Bits per pixel of the screen's pixels: 32 on every true-colour display (even where the
// colour depth is 24), else the depth. The preview pin is set to the matching RGB subtype.
int ScreenBitsPerPixel();

// A new, empty temporary file "<temp folder>/<prefix>XXXXXX" (mkstemp); empty on failure.
std::string CreateTempFile(std::string_view prefix);

// Source failures of a running graph, as when a camera is unplugged: `listener` is called on a
// streaming thread for the first error a source filter reports in a run; hand the news to your
// own thread with a queued call. Empty stops the calls: once this returns, the previous listener
// is neither running nor called again. E_INVALIDARG for a graph that was not made here.
HRESULT SetSourceErrorListener(IGraphBuilder* graph, std::function<void()> listener);
// Whether a source filter of `graph` reported an error since the graph last started running.
bool SourceFailed(IGraphBuilder* graph);

// UTF-16 <-> UTF-8 for names and paths that cross the layer (the runtime's one conversion).
inline std::string ToUtf8(std::u16string_view text) { return zoraz::com::Utf16ToUtf8(text); }
inline std::u16string ToUtf16(std::string_view text) { return zoraz::com::Utf8ToUtf16(text); }

}  // namespace zoraz::media
