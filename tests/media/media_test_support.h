// Helpers for the capture-graph tests: virtual devices only, a graph laid out as the video
// module lays it out, and readers for the AVI files it writes.
#pragma once

#include <string>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/media/media.h"

namespace zoraz::test {

// Makes every device list hold the virtual camera and microphone only. Call before the media
// layer starts (a static initialiser in each test file does).
bool UseVirtualDevices();

// The first moniker of a category (null when none).
ComPtr<IMoniker> FirstMoniker(REFCLSID category);
// The moniker of a compressor by GStreamer factory name ("jpegenc").
ComPtr<IMoniker> Compressor(REFCLSID category, const std::string& factory);

// A capture graph: the camera as "VideoCapture", optionally the microphone as "AudioCapture"
// and compressors, an AVI output to `file`, capture and preview rendered.
struct CaptureGraph {
    ComPtr<ICaptureGraphBuilder2> builder;
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IBaseFilter> camera, microphone, mux;
    HRESULT Build(const std::string& file, bool audio, const std::string& videoCodec = {},
                  const std::string& audioCodec = {});
    HRESULT Block(const GUID& category, const GUID& type, bool block);
};

// What gst-discoverer-1.0 says about a file.
struct Discovered {
    bool ok = false;
    double seconds = 0;
    std::string video;  // the video stream's description
    std::string audio;  // empty without sound
    std::string text;
};
Discovered Discover(const std::string& file);

// The AVI main header: frames and microseconds per frame; false when unreadable.
bool AviFrames(const std::string& file, unsigned* frames, unsigned* microsecondsPerFrame);

// What a shell command line printed (both streams) and its exit status (-1 when it did not exit).
struct ShellOutcome {
    int status = -1;
    std::string output;
};
// Runs `command` with the test's environment, as a person runs a tool.
ShellOutcome RunShell(const std::string& command);

// Spins the Qt event loop for `ms` milliseconds.
void Pump(int ms);

}  // namespace zoraz::test
