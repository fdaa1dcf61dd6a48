// ZorazTestVideo.so: a stand-in for the video module under its class id, with no settings
// pages and no camera; it logs the calls the program makes.
#include <cstring>
#include <string>

#include "interfaces/video.h"
#include "tests/zoraz/test_modules/test_modules.h"

namespace programtest {
namespace {

// Answers the video interface and the module interface (the latter through zoraz::Alias on
// IZorazVideo), plus property pages and the probe. The calls the program drives are logged, and
// settings it cannot honour answer E_NOTIMPL.
class VideoStandIn final : public zoraz::ComObject<VideoStandIn, IZorazVideo, zoraz::Alias<IModule, IZorazVideo>,
                                                   ISpecifyPropertyPages, ITestProbe> {
public:
    // Keeps the kernel referenced until Terminate.
    HRESULT Initialize(IZorazKernel* kernel) override
    {
        kernel_ = ComPtr<IZorazKernel>::Share(kernel);
        log_.Add("Initialize");
        return S_OK;
    }
    HRESULT Terminate() override
    {
        log_.Add("Terminate");
        kernel_ = nullptr;
        return S_OK;
    }
    HRESULT GetClassID(CLSID* clsid) override { return zoraz::CopyClassId(CLSID_ZorazVideo, clsid); }
    HRESULT GetName(char* buffer, int size) override { return zoraz::CopyModuleName("Video/Audio Control", buffer, size); }

    // A null owner is logged as "SetOwnerWindow null", so a test can tell detaching from
    // attaching.
    HRESULT SetOwnerWindow(HWND owner) override { return Log(owner ? "SetOwnerWindow" : "SetOwnerWindow null"); }
    // Only WM_SIZE is logged; every other message succeeds silently.
    HRESULT OnOwnerMessage(UINT message, WPARAM, LPARAM) override
    {
        return message == WM_SIZE ? Log("OnOwnerMessage WM_SIZE") : S_OK;
    }
    HRESULT StartPreview() override { return Log("StartPreview"); }
    HRESULT StopPreview() override { return Log("StopPreview"); }
    HRESULT StartCapture() override { return Log("StartCapture"); }
    HRESULT StopCapture(BOOL resume) override { return Log(resume ? "StopCapture 1" : "StopCapture 0"); }
    // The two audio calls log nothing. Muting returns S_OK and unmuting returns S_FALSE.
    HRESULT MuteAudio() override { return S_OK; }
    HRESULT UnmuteAudio() override { return S_FALSE; }
    HRESULT SetMaximized(BOOL maximized) override { return Log(maximized ? "SetMaximized 1" : "SetMaximized 0"); }
    HRESULT SetVideoCompressor(IMoniker*) override { return E_NOTIMPL; }
    // Each moniker getter writes null and returns S_FALSE: there is no device or compressor.
    HRESULT GetVideoCompressor(IMoniker** m) override { return None(m); }
    HRESULT SetAudioCompressor(IMoniker*) override { return E_NOTIMPL; }
    HRESULT GetAudioCompressor(IMoniker** m) override { return None(m); }
    HRESULT SetVideoDevice(IMoniker*) override { return E_NOTIMPL; }
    HRESULT GetVideoDevice(IMoniker** m) override { return None(m); }
    HRESULT SetAudioDevice(IMoniker*) override { return E_NOTIMPL; }
    HRESULT GetAudioDevice(IMoniker** m) override { return None(m); }
    // The capture file is kept as the real module keeps it, so "Start Capture" asks once.
    HRESULT SetCaptureFile(const char* path) override
    {
        // Keeps at most 259 characters, so the text plus its terminator fits a 260-byte buffer. A
        // null path stores an empty string.
        captureFile_ = path != nullptr ? std::string(path).substr(0, 259) : std::string();
        return S_OK;
    }
    HRESULT GetCaptureFile(char* buffer) override
    {
        if (buffer == nullptr)
            return E_POINTER;
        // Copies size + 1 bytes, terminator included, into the caller's buffer. With 259
        // characters stored, that is 260 bytes.
        std::memcpy(buffer, captureFile_.c_str(), captureFile_.size() + 1);
        return S_OK;
    }
    HRESULT SetTempFile(const char*, LONG) override { return E_NOTIMPL; }
    // Reports no temp file: an empty name and 0 megabytes when a count pointer is given.
    HRESULT GetTempFile(char* buffer, LONG* megabytes) override
    {
        if (megabytes != nullptr)
            *megabytes = 0;
        return Empty(buffer);
    }
    HRESULT SetTimeLimit(LONG) override { return E_NOTIMPL; }
    HRESULT GetTimeLimit(LONG* seconds) override { return Zero(seconds); }
    HRESULT SetFrameRate(LONG) override { return E_NOTIMPL; }
    HRESULT GetFrameRate(LONG* rate) override { return Zero(rate); }
    // The filter graph can never be locked; the out pointer is nulled when it exists.
    HRESULT LockFilterGraph(IGraphBuilder** graph, BOOL) override
    {
        if (graph != nullptr)
            *graph = nullptr;
        return E_FAIL;
    }
    HRESULT UnlockFilterGraph() override { return E_FAIL; }

    // An empty page list.
    HRESULT GetPages(CAUUID* pages) override { return zoraz::ReturnPages(pages, {}); }
    HRESULT GetLog(char** text) override { return log_.Copy(text); }

private:
    ~VideoStandIn() override = default;

    // Appends the line and reports success, so the logged methods can return its result directly.
    HRESULT Log(const char* line)
    {
        log_.Add(line);
        return S_OK;
    }
    static HRESULT None(IMoniker** m)
    {
        if (m != nullptr)
            *m = nullptr;
        // S_FALSE with a null moniker: the call worked but there is nothing to return.
        return S_FALSE;
    }
    static HRESULT Empty(char* buffer)
    {
        if (buffer == nullptr)
            return E_POINTER;
        buffer[0] = '\0';
        return S_OK;
    }
    // Writes 0 and returns S_FALSE; a null pointer gets E_POINTER.
    static HRESULT Zero(LONG* value)
    {
        if (value == nullptr)
            return E_POINTER;
        *value = 0;
        return S_FALSE;
    }

    ComPtr<IZorazKernel> kernel_;
    ProbeLog log_;
    // Holds the last path given to SetCaptureFile, empty until one is set.
    std::string captureFile_;
};

constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_ZorazVideo, "Zoraz.ZorazVideo.1", "Zoraz.ZorazVideo", "QBX Zoraz Video/Audio Control",
     &zoraz::CreateInstance<VideoStandIn>},
};
constexpr zoraz::ServerInfo kServer{kClasses, "Video/Audio Control", zoraz::ServerKind::Module};

}  // namespace
}  // namespace programtest

// Exports the server's entry points from the table.
ZORAZ_SERVER_EXPORTS(programtest::kServer)
