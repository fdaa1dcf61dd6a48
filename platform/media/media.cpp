// Creation of the layer's objects by class id, and the helpers media.h offers its users.
#include "platform/media/media.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <filesystem>

#include "platform/media/filters.h"
#include "platform/media/gst_util.h"

namespace zoraz::media {

// 32 when there is no GUI application or no primary screen; otherwise depths of 24 or more count
// as 32 (24 gives 32) and lower depths pass through (16 stays 16).
int ScreenBitsPerPixel()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (screen == nullptr)
        return 32;
    int depth = screen->depth();
    // True-colour displays store 32 bits per pixel whatever colour depth they report.
    return depth >= 24 ? 32 : depth;
}

// Builds "<temp folder>/<prefix>XXXXXX", lets mkstemp fill in the six characters and create the
// file exclusively, then closes it so the caller reopens it by path; empty string when creation
// fails, and /tmp when the temp folder cannot be found.
std::string CreateTempFile(std::string_view prefix)
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        folder = "/tmp";
    std::string pattern = (folder / (std::string(prefix) + "XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return pattern;
}

}  // namespace zoraz::media

// Maps a class id to the layer's factory; any id not listed stays REGDB_E_CLASSNOTREG and returns
// before the empty object is touched.
HRESULT MediaCreateInstance(REFCLSID clsid, REFIID iid, void** out)
{
    using namespace zoraz::media;
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    EnsureGstreamer();
    ComPtr<IUnknown> object;
    HRESULT hr = REGDB_E_CLASSNOTREG;
    if (clsid == CLSID_FilterGraph) {
        ComPtr<IGraphBuilder> graph;
        hr = CreateFilterGraph(graph.Put());
        object = std::move(graph);
    } else if (clsid == CLSID_CaptureGraphBuilder2) {
        ComPtr<ICaptureGraphBuilder2> builder;
        hr = CreateCaptureGraphBuilder(builder.Put());
        object = std::move(builder);
    } else if (clsid == CLSID_SystemDeviceEnum) {
        ComPtr<ICreateDevEnum> e;
        hr = CreateSystemDeviceEnum(e.Put());
        object = std::move(e);
    } else if (clsid == CLSID_SampleGrabber || clsid == CLSID_FileWriter) {
        ComPtr<IBaseFilter> filter;
        hr = clsid == CLSID_SampleGrabber ? CreateSampleGrabberFilter(filter.Put())
                                          : CreateFileWriterFilter(filter.Put());
        object = std::move(filter);
    }
    if (FAILED(hr))
        return hr;
    // The made object is asked for the requested interface; if it lacks it, this call's failure is
    // returned and the ComPtr drops the object.
    return object->QueryInterface(iid, out);
}
