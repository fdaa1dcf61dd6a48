// Device and compressor monikers, the system device enumerator and display-name parsing.
#include "platform/media/devices.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/com/taskmem.h"
#include "platform/com/utf.h"
#include "platform/media/filters.h"
#include "platform/media/gst_util.h"
#include "platform/media/list_enumerator.h"
#include "platform/media/object.h"

namespace zoraz::media {
namespace {

using zoraz::com::Utf16ToUtf8;
using zoraz::com::Utf8ToUtf16;

enum class Category { Video, Audio, VideoCodec, AudioCodec };

// Links a category CLSID to the tag used in display names. For devices it also names the GStreamer
// class to list; a null deviceClass marks an encoder category.
struct CategoryInfo {
    Category category;
    const CLSID* clsid;
    const char* tag;          // in display names
    const char* deviceClass;  // GStreamer device class, for devices
};
// Moniker keeps a reference into this static table, so that reference stays valid for the
// moniker's whole life.
constexpr CategoryInfo kCategories[] = {
    {Category::Video, &CLSID_VideoInputDeviceCategory, "video", "Video/Source"},
    {Category::Audio, &CLSID_AudioInputDeviceCategory, "audio", "Audio/Source"},
    {Category::VideoCodec, &CLSID_VideoCompressorCategory, "vcodec", nullptr},
    {Category::AudioCodec, &CLSID_AudioCompressorCategory, "acodec", nullptr},
};

// Returns null for a CLSID outside the table; callers turn that into E_INVALIDARG or an empty
// list.
const CategoryInfo* FindCategory(REFCLSID clsid)
{
    for (const auto& c : kCategories)
        if (*c.clsid == clsid)
            return &c;
    return nullptr;
}

// Looks up a category by the tag in a display name; an unknown tag gives null.
const CategoryInfo* FindCategory(std::string_view tag)
{
    for (const auto& c : kCategories)
        if (tag == c.tag)
            return &c;
    return nullptr;
}

// Device properties that name a device again after a restart, best first. The first one whose
// value is unique among the category's devices is used.
constexpr const char* kIdentityKeys[] = {"zoraz.virtual-id", "device.bus_path", "device.path",
                                         "api.v4l2.path", "internal-name", "node.name"};

// One entry of a category: a device or an encoder factory, with its identity.
struct Entry {
    // device is set for device categories and factory for encoders. key and value form the
    // identity written into display names.
    GstPtr<GstDevice> device;
    GstPtr<GstElementFactory> factory;
    std::string friendly;
    std::string key;
    std::string value;
};

// The key "name" is special and gives the display name. Any other key is read as a string
// property. An absent or non-string value gives an empty string.
std::string DeviceProperty(GstDevice* device, const char* key)
{
    std::string result;
    if (std::strcmp(key, "name") == 0) {
        gchar* name = gst_device_get_display_name(device);
        result = name ? name : "";
        g_free(name);
        return result;
    }
    GstStructure* properties = gst_device_get_properties(device);
    if (properties) {
        if (const char* value = gst_structure_get_string(properties, key))
            result = value;
        gst_structure_free(properties);
    }
    return result;
}

// ListDevices skips audio devices whose device.class property is "monitor".
bool IsMonitorSource(GstDevice* device)
{
    return DeviceProperty(device, "device.class") == "monitor";
}

GList* ProbeDevices(const char* deviceClass)
{
    // With ZORAZ_REAL_DEVICES=0, only devices of the zorazvirtualprovider factory are listed. They
    // are filtered by class here, because the provider is asked directly; each kept device takes
    // its own reference before the provider's list is freed.
    if (EnvIs("ZORAZ_REAL_DEVICES", "0")) {
        // Only our own provider, straight from its factory: the machine's devices stay hidden.
        GstDeviceProvider* provider = gst_device_provider_factory_get_by_name("zorazvirtualprovider");
        if (provider == nullptr)
            return nullptr;
        GList* all = gst_device_provider_get_devices(provider);
        gst_object_unref(provider);
        GList* kept = nullptr;
        for (GList* item = all; item; item = item->next) {
            auto* device = GST_DEVICE(item->data);
            if (gst_device_has_classes(device, deviceClass))
                kept = g_list_append(kept, gst_object_ref(device));
        }
        g_list_free_full(all, gst_object_unref);
        return kept;
    }
    // Otherwise a monitor, filtered by class, is used for this one listing and then released.
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, deviceClass, nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    gst_object_unref(monitor);
    return devices;
}

std::vector<Entry> ListDevices(const CategoryInfo& info)
{
    std::vector<Entry> entries;
    // Devices with a zoraz.virtual-id property are hidden unless ZORAZ_VIRTUAL_DEVICES=1.
    bool virtualDevices = EnvIs("ZORAZ_VIRTUAL_DEVICES", "1");
    GList* devices = ProbeDevices(info.deviceClass);
    for (GList* item = devices; item; item = item->next) {
        auto* device = GST_DEVICE(item->data);
        if (info.category == Category::Audio && IsMonitorSource(device))
            continue;
        if (!virtualDevices && !DeviceProperty(device, "zoraz.virtual-id").empty())
            continue;
        Entry entry;
        // The entry takes its own reference, because the probed list is freed below.
        entry.device.reset(GST_DEVICE(gst_object_ref(device)));
        entry.friendly = DeviceProperty(device, "name");
        entries.push_back(std::move(entry));
    }
    g_list_free_full(devices, gst_object_unref);
    // Choose each device's identity: the first key whose value no other device shares.
    for (auto& entry : entries) {
        for (const char* key : kIdentityKeys) {
            std::string value = DeviceProperty(entry.device.get(), key);
            if (value.empty())
                continue;
            bool unique = std::none_of(entries.begin(), entries.end(), [&](const Entry& other) {
                return &other != &entry && DeviceProperty(other.device.get(), key) == value;
            });
            if (unique) {
                entry.key = key;
                entry.value = value;
                break;
            }
        }
        // If no key is unique, the display name is used even when it is shared. Such devices then
        // have the same identity, and binding picks the first match.
        if (entry.key.empty()) {
            entry.key = "name";
            entry.value = entry.friendly;
        }
    }
    return entries;
}

// Encoders whose output the AVI multiplexer takes.
std::vector<Entry> ListCompressors(const CategoryInfo& info)
{
    std::vector<Entry> entries;
    // The caps avimux accepts come from its video_%u or audio_%u template. Without avimux or such
    // a template, the list is empty.
    GstElementFactory* avimux = gst_element_factory_find("avimux");
    if (avimux == nullptr)
        return entries;
    const char* muxTemplate = info.category == Category::AudioCodec ? "audio_%u" : "video_%u";
    GstCaps* accepted = nullptr;
    for (const GList* t = gst_element_factory_get_static_pad_templates(avimux); t; t = t->next) {
        auto* tmpl = static_cast<GstStaticPadTemplate*>(t->data);
        if (std::strcmp(tmpl->name_template, muxTemplate) == 0)
            accepted = gst_static_pad_template_get_caps(tmpl);
    }
    gst_object_unref(avimux);
    if (accepted == nullptr)
        return entries;

    GstElementFactoryListType type = info.category == Category::AudioCodec
                                         ? GST_ELEMENT_FACTORY_TYPE_AUDIO_ENCODER
                                         : GST_ELEMENT_FACTORY_TYPE_VIDEO_ENCODER;
    // Every encoder factory of that kind is tested, at any rank. It fits when one of its source
    // templates can intersect the mux caps.
    GList* factories = gst_element_factory_list_get_elements(type, GST_RANK_NONE);
    for (GList* f = factories; f; f = f->next) {
        auto* factory = GST_ELEMENT_FACTORY(f->data);
        bool fits = false;
        for (const GList* t = gst_element_factory_get_static_pad_templates(factory); t && !fits; t = t->next) {
            auto* tmpl = static_cast<GstStaticPadTemplate*>(t->data);
            if (tmpl->direction != GST_PAD_SRC)
                continue;
            GstCaps* caps = gst_static_pad_template_get_caps(tmpl);
            fits = gst_caps_can_intersect(caps, accepted);
            gst_caps_unref(caps);
        }
        if (!fits)
            continue;
        Entry entry;
        entry.factory.reset(GST_ELEMENT_FACTORY(gst_object_ref(factory)));
        const char* longName = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_LONGNAME);
        entry.friendly = longName ? longName : GST_OBJECT_NAME(factory);
        // An encoder is identified by its factory name. The list is sorted by that name, so the
        // enumeration order is stable.
        entry.key = "factory";
        entry.value = GST_OBJECT_NAME(factory);
        entries.push_back(std::move(entry));
    }
    gst_plugin_feature_list_free(factories);
    gst_caps_unref(accepted);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
    return entries;
}

// GStreamer is initialised first. Each call lists afresh, so monikers always see the devices
// present now.
std::vector<Entry> List(const CategoryInfo& info)
{
    EnsureGstreamer();
    return info.deviceClass ? ListDevices(info) : ListCompressors(info);
}

// A bare IBindCtx for CreateBindCtx; the monikers ignore any context they are given.
class BindContext final : public ImplBase, public Object<BindContext, IBindCtx> {
private:
    ~BindContext() override = default;
};

// Names one entry by category tag, key and value, and holds no device. Each bind finds the entry
// again in a fresh listing.
class Moniker final : public ImplBase, public Object<Moniker, IMoniker, IPropertyBag> {
public:
    Moniker(const CategoryInfo& info, std::string key, std::string value, std::string friendly)
        : info_(info), key_(std::move(key)), value_(std::move(value)), friendly_(std::move(friendly))
    {
    }

    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        // For example, "@device:video:device.path=/dev/video0" lists the video devices and binds
        // the first one whose identity, or whose device.path property, equals /dev/video0.
        std::vector<Entry> entries = List(info_);
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return Matches(e); });
        if (it == entries.end())
            return MK_E_NOOBJECT;
        ComPtr<IBaseFilter> filter;
        HRESULT hr = E_FAIL;
        switch (info_.category) {
        case Category::Video:
            hr = CreateVideoCaptureFilter(it->device.get(), filter.Put());
            break;
        case Category::Audio:
            hr = CreateAudioCaptureFilter(it->device.get(), filter.Put());
            break;
        case Category::VideoCodec:
            // The boolean tells the compressor filter whether the factory is an audio encoder.
            hr = CreateCompressorFilter(it->factory.get(), false, filter.Put());
            break;
        case Category::AudioCodec:
            hr = CreateCompressorFilter(it->factory.get(), true, filter.Put());
            break;
        }
        if (FAILED(hr))
            return hr;
        return filter->QueryInterface(iid, out);
    }

    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** out) override
    {
        // The moniker itself is the property bag, so a request for IID_IPropertyBag returns this
        // object.
        return QueryInterface(iid, out);
    }

    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override
    {
        if (name == nullptr)
            return E_POINTER;
        *name = CoTaskStrDup16(Utf8ToUtf16(Display()));
        return *name ? S_OK : E_OUTOFMEMORY;
    }

    // Equality needs both monikers to be this implementation with the same display name; friendly
    // names are not compared.
    HRESULT IsEqual(IMoniker* other) override
    {
        Moniker* impl = ImplOf<Moniker>(other);
        return impl && impl->Display() == Display() ? S_OK : S_FALSE;
    }

    HRESULT Read(LPCOLESTR name, LPOLESTR* value) override
    {
        if (name == nullptr || value == nullptr)
            return E_POINTER;
        *value = nullptr;
        std::u16string_view wanted = name;
        std::string text;
        // An empty friendly name gives E_FAIL; this happens for a parsed name whose device was
        // absent at the time.
        if (wanted == u"FriendlyName") {
            if (friendly_.empty())
                return E_FAIL;
            text = friendly_;
        } else if (wanted == u"DisplayName") {
            text = Display();
        } else {
            return E_INVALIDARG;
        }
        *value = CoTaskStrDup16(Utf8ToUtf16(text));
        return *value ? S_OK : E_OUTOFMEMORY;
    }

    // For example, tag "audio", key "node.name" and value "mic" give
    // "@device:audio:node.name=mic".
    std::string Display() const { return std::string("@device:") + info_.tag + ":" + key_ + "=" + value_; }
    // An entry matches either by its chosen identity or, for devices, when the moniker's key holds
    // the same value on the device. This lets a saved name still find its device after another
    // device changes which key is unique.
    bool Matches(const Entry& e) const
    {
        if (e.key == key_ && e.value == value_)
            return true;
        return e.device && DeviceProperty(e.device.get(), key_.c_str()) == value_;
    }

private:
    ~Moniker() override = default;

    // Refers into the static kCategories table.
    const CategoryInfo& info_;
    std::string key_;
    std::string value_;
    std::string friendly_;
};

class DeviceEnumerator final : public ImplBase, public Object<DeviceEnumerator, ICreateDevEnum> {
public:
    // The flags argument is ignored. An empty category gives S_FALSE and leaves *e null.
    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** e, DWORD) override
    {
        if (e == nullptr)
            return E_POINTER;
        *e = nullptr;
        const CategoryInfo* info = FindCategory(category);
        if (info == nullptr)
            return E_INVALIDARG;
        std::vector<ComPtr<IMoniker>> list;
        for (Entry& entry : List(*info))
            list.push_back(Moniker::Make(*info, entry.key, entry.value, entry.friendly));
        if (list.empty())
            return S_FALSE;
        return MonikerEnumerator::Create(std::move(list), e);
    }

private:
    ~DeviceEnumerator() override = default;
};

}  // namespace

HRESULT CreateSystemDeviceEnum(ICreateDevEnum** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = DeviceEnumerator::Make().Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Returns an empty string on any failure, including a missing friendly name. The task-memory
// string is freed after conversion.
std::string FriendlyName(IMoniker* moniker)
{
    if (moniker == nullptr)
        return {};
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid())))
        return {};
    LPOLESTR value = nullptr;
    if (FAILED(bag->Read(u"FriendlyName", &value)) || value == nullptr)
        return {};
    std::string text = Utf16ToUtf8(value);
    CoTaskMemFree(value);
    return text;
}

// Returns an empty string on failure; otherwise the task-memory name is converted and freed.
std::string DisplayName(IMoniker* moniker)
{
    if (moniker == nullptr)
        return {};
    LPOLESTR name = nullptr;
    if (FAILED(moniker->GetDisplayName(nullptr, nullptr, &name)) || name == nullptr)
        return {};
    std::string text = Utf16ToUtf8(name);
    CoTaskMemFree(name);
    return text;
}

// Passes through MkParseDisplayName with no bind context, so only "@device:" names are understood.
HRESULT ParseDisplayName(std::string_view utf8, IMoniker** moniker)
{
    std::u16string text = Utf8ToUtf16(utf8);
    ULONG eaten = 0;
    return MkParseDisplayName(nullptr, text.c_str(), &eaten, moniker);
}

// Unlike CreateClassEnumerator, an unknown category gives an empty list rather than an error.
std::vector<ComPtr<IMoniker>> ListCategory(REFCLSID category)
{
    std::vector<ComPtr<IMoniker>> list;
    const CategoryInfo* info = FindCategory(category);
    if (info == nullptr)
        return list;
    for (Entry& entry : List(*info))
        list.push_back(Moniker::Make(*info, entry.key, entry.value, entry.friendly));
    return list;
}

}  // namespace zoraz::media

HRESULT CreateBindCtx(DWORD, IBindCtx** context)
{
    if (context == nullptr)
        return E_POINTER;
    *context = zoraz::media::BindContext::Make().Detach();
    return *context ? S_OK : E_OUTOFMEMORY;
}

// Accepts only "@device:<tag>:<key>=<value>" with a known tag and a non-empty key and value. The
// value is everything after the first '=', so it may itself hold '=' or ':'.
HRESULT MkParseDisplayName(IBindCtx*, LPCOLESTR name, ULONG* eaten, IMoniker** moniker)
{
    using namespace zoraz::media;
    if (name == nullptr || moniker == nullptr)
        return E_POINTER;
    *moniker = nullptr;
    if (eaten)
        *eaten = 0;
    std::u16string_view view = name;
    std::string text = Utf16ToUtf8(view);
    constexpr std::string_view prefix = "@device:";
    // rfind from position 0 tests only whether the text starts with the prefix.
    if (text.rfind(prefix, 0) != 0)
        return MK_E_SYNTAX;
    std::string rest = text.substr(prefix.size());
    size_t colon = rest.find(':');
    if (colon == std::string::npos)
        return MK_E_SYNTAX;
    const CategoryInfo* info = FindCategory(std::string_view(rest).substr(0, colon));
    std::string identity = rest.substr(colon + 1);
    size_t equals = identity.find('=');
    if (info == nullptr || equals == std::string::npos || equals == 0 || equals + 1 >= identity.size())
        return MK_E_SYNTAX;
    std::string key = identity.substr(0, equals);
    std::string value = identity.substr(equals + 1);
    // The friendly name comes from the device as it is now; an absent device keeps none.
    std::string friendly;
    // This temporary moniker exists only so Matches can be reused to find the current friendly
    // name.
    auto probe = Moniker::Make(*info, key, value, std::string());
    if (!probe)
        return E_OUTOFMEMORY;
    for (Entry& entry : List(*info))
        if (probe->Matches(entry)) {
            friendly = entry.friendly;
            break;
        }
    *moniker = Moniker::Make(*info, key, value, friendly).Detach();
    if (*moniker == nullptr)
        return E_OUTOFMEMORY;
    // Reports the whole name as consumed, counted in UTF-16 units.
    if (eaten)
        *eaten = static_cast<ULONG>(view.size());
    return S_OK;
}
