// Helpers for the capture-graph tests.
#include "tests/media/media_test_support.h"

#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "platform/media/window/video_widget.h"

namespace zoraz::test {

// Both variables are overwritten (the third argument is 1): virtual devices on, real devices off.
// The function returns true so that it can initialise a namespace-scope constant in each test
// file.
bool UseVirtualDevices()
{
    setenv("ZORAZ_VIRTUAL_DEVICES", "1", 1);
    setenv("ZORAZ_REAL_DEVICES", "0", 1);
    // The tests show the preview in widgets of their own, as the video module does.
    zoraz::media::UseVideoWidgets();
    return true;
}

// The front element is returned as a ComPtr. An empty category gives null.
ComPtr<IMoniker> FirstMoniker(REFCLSID category)
{
    auto list = zoraz::media::ListCategory(category);
    return list.empty() ? nullptr : list.front();
}

// Builds "@device:acodec:factory=<factory>" for the audio compressor category and
// "@device:vcodec:factory=<factory>" for any other. For example, "jpegenc" in the video category
// gives "@device:vcodec:factory=jpegenc".
ComPtr<IMoniker> Compressor(REFCLSID category, const std::string& factory)
{
    ComPtr<IMoniker> moniker;
    zoraz::media::ParseDisplayName(std::string("@device:") +
                                (category == CLSID_AudioCompressorCategory ? "acodec" : "vcodec") +
                                ":factory=" + factory,
                            moniker.Put());
    return moniker;
}

// The order matters. The builder is attached to the graph, every filter is added to it, and
// SetOutputFileName creates the AVI mux, all before RenderStream connects anything. Each failure
// returns at once with its HRESULT, which leaves the members filled in up to that point.
HRESULT CaptureGraph::Build(const std::string& file, bool audio, const std::string& videoCodec,
                            const std::string& audioCodec)
{
    HRESULT hr = MediaCreateInstance(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, builder.PutVoid());
    if (FAILED(hr) || FAILED(hr = MediaCreateInstance(CLSID_FilterGraph, IID_IGraphBuilder, graph.PutVoid())))
        return hr;
    // RenderStream builds into the graph given here, so this has to come before any stream is
    // rendered.
    builder->SetFiltergraph(graph.Get());
    graph.As(&control);
    hr = FirstMoniker(CLSID_VideoInputDeviceCategory)->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                                     camera.PutVoid());
    if (FAILED(hr) || FAILED(hr = graph->AddFilter(camera.Get(), u"VideoCapture")))
        return hr;
    ComPtr<IBaseFilter> vcodec, acodec;
    if (!videoCodec.empty()) {
        hr = Compressor(CLSID_VideoCompressorCategory, videoCodec)
                 ->BindToObject(nullptr, nullptr, IID_IBaseFilter, vcodec.PutVoid());
        if (FAILED(hr) || FAILED(hr = graph->AddFilter(vcodec.Get(), nullptr)))
            return hr;
    }
    if (audio) {
        hr = FirstMoniker(CLSID_AudioInputDeviceCategory)->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                                         microphone.PutVoid());
        if (FAILED(hr) || FAILED(hr = graph->AddFilter(microphone.Get(), u"AudioCapture")))
            return hr;
        if (!audioCodec.empty()) {
            hr = Compressor(CLSID_AudioCompressorCategory, audioCodec)
                     ->BindToObject(nullptr, nullptr, IID_IBaseFilter, acodec.PutVoid());
            if (FAILED(hr) || FAILED(hr = graph->AddFilter(acodec.Get(), nullptr)))
                return hr;
        }
    }
    std::u16string path = zoraz::media::ToUtf16(file);
    // The builder creates the AVI mux writing to `path` and returns it in `mux`. The capture
    // streams are rendered to that mux below.
    if (FAILED(hr = builder->SetOutputFileName(&MEDIASUBTYPE_Avi, path.c_str(), mux.Put(), nullptr)))
        return hr;
    // With no video codec, vcodec is null and the capture pin is connected to the mux without an
    // intermediate filter.
    if (FAILED(hr = builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(), vcodec.Get(),
                                          mux.Get())))
        return hr;
    // With no intermediate and no sink, the builder itself chooses how the preview pin is
    // rendered.
    if (FAILED(hr = builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera.Get(), nullptr, nullptr)))
        return hr;
    // Audio is rendered only when a microphone was bound above, through the audio codec when one
    // is given.
    if (audio && FAILED(hr = builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, microphone.Get(),
                                                   acodec.Get(), mux.Get())))
        return hr;
    return S_OK;
}

// Blocking asks for a start at the largest time so that the stream does not flow, and leaves the
// stop unchanged. Unblocking asks for a start at zero and a stop at the largest time.
HRESULT CaptureGraph::Block(const GUID& category, const GUID& type, bool block)
{
    REFERENCE_TIME start = block ? MAXLONGLONG : 0;
    REFERENCE_TIME stop = MAXLONGLONG;
    // A null filter applies the request to every pin of this category and major type in the
    // builder's graph.
    return builder->ControlStream(&category, &type, nullptr, &start, block ? nullptr : &stop, 0, 0);
}

// Standard error is merged into the captured output. If popen fails, the outcome keeps its status
// of -1 and empty output.
ShellOutcome RunShell(const std::string& command)
{
    ShellOutcome run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    // fgets reads at most 4095 characters per call, so a longer line arrives in several pieces
    // that are appended in order.
    while (fgets(buffer.data(), buffer.size(), pipe))
        run.output += buffer.data();
    const int status = pclose(pipe);
    // A command that ends by a signal rather than by exiting reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

Discovered Discover(const std::string& file)
{
    Discovered result;
    // The file name is wrapped in single quotes so that paths with spaces reach the tool as one
    // argument.
    std::string command = "gst-discoverer-1.0 -v '" + file + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        result.text += buffer.data();
    // `ok` means the tool exited with status zero. The fields below are filled from whatever text
    // it printed, even when it failed.
    result.ok = pclose(pipe) == 0;
    std::smatch match;
    // Reads "H:MM:SS.fraction". For example, "0:00:02.500000000" gives 0·3600 + 0·60 + 2 + 0.5 =
    // 2.5 seconds.
    if (std::regex_search(result.text, match, std::regex(R"(Duration: (\d+):(\d+):(\d+)\.(\d+))")))
        result.seconds = std::stoi(match[1]) * 3600 + std::stoi(match[2]) * 60 + std::stoi(match[3]) +
                         std::stod("0." + match[4].str());
    // Takes the rest of the first line that starts a video stream description, including the word
    // "video" itself.
    if (std::regex_search(result.text, match, std::regex(R"(video(?:/x-raw|/x-\w+|/mpeg|image/\w+)?[^\n]*)")))
        result.video = match[0];
    // Keeps only the text after "audio #N: " on the first audio stream line.
    if (std::regex_search(result.text, match, std::regex(R"(audio #\d+: ([^\n]*))")))
        result.audio = match[1];
    return result;
}

bool AviFrames(const std::string& file, unsigned* frames, unsigned* microsecondsPerFrame)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[56] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    // Reads a little-endian 32-bit value. The top byte is widened to unsigned before shifting, so
    // a high bit does not land in int's sign bit. For example, bytes 35 82 00 00 give 0x8235 =
    // 33333.
    auto le32 = [&](int offset) {
        return header[offset] | (header[offset + 1] << 8) | (header[offset + 2] << 16) |
               (unsigned(header[offset + 3]) << 24);
    };
    // The RIFF tag sits at offset 0 and the avih chunk tag at 24. Its body begins at 32 with
    // microseconds per frame, and the total frame count is at 48.
    if (std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(header) + 24, 4) != "avih")
        return false;
    *microsecondsPerFrame = le32(32);
    *frames = le32(48);
    return true;
}

// Events are processed in slices of up to 10 ms with a 5 ms sleep between them. The loop lasts at
// least `ms` and may overrun it by one slice.
void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

}  // namespace zoraz::test
