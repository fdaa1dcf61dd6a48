// Start-up of the layer, creation by class id, and small helpers shared by its parts.
#include "platform/media/media.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/media/filters.h"
#include "platform/media/gst_util.h"

namespace media {

bool EnvIs(const char* name, const char* value)
{
    const char* set = std::getenv(name);
    return set != nullptr && std::strcmp(set, value) == 0;
}

void EnsureGstreamer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        RegisterGrabberElement();
        // Always known, offered only while ZORAZ_VIRTUAL_DEVICES=1 (checked at each listing).
        RegisterVirtualDeviceProvider();
    });
}

GstElement* MakeElement(const char* factory, const char* name)
{
    EnsureGstreamer();
    GstElement* element = gst_element_factory_make(factory, name);
    if (element == nullptr)
        g_warning("GStreamer element \"%s\" is missing", factory);
    return element;
}

GstPad* AddGhostPad(GstElement* bin, const char* name, GstPad* target)
{
    GstPad* ghost = gst_ghost_pad_new(name, target);
    if (GST_STATE(bin) > GST_STATE_NULL)
        gst_pad_set_active(ghost, TRUE);
    gst_element_add_pad(bin, ghost);
    return ghost;
}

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

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        uint32_t c = 0xFFFD;
        size_t length = 1;
        if (byte < 0x80) {
            c = byte;
        } else if ((byte >> 5) == 0x6) {
            length = 2;
        } else if ((byte >> 4) == 0xE) {
            length = 3;
        } else if ((byte >> 3) == 0x1E) {
            length = 4;
        }
        if (length > 1) {
            if (i + length <= text.size()) {
                c = byte & (0x7F >> length);
                for (size_t k = 1; k < length; ++k)
                    c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            } else {
                length = 1;
            }
        }
        i += length;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace media

HRESULT MediaCreateInstance(REFCLSID clsid, REFIID iid, void** out)
{
    using namespace media;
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
    return object->QueryInterface(iid, out);
}
