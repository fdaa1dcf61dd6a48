// RecordingSpeech.so: registers itself as the speech module and keeps every text it is asked to
// speak, so tests can check what a reminder said, word for word and in order.
#include <string>
#include <vector>

#include "framework/class_table.h"
#include "framework/com_object.h"
#include "framework/module_helpers.h"
#include "interfaces/module_names.h"
#include "platform/com/taskmem.h"
#include "tests/reminders_support/fake_servers.h"

namespace {

using remindertest::IRecordingSpeech;

// The same object answers the speech interface, IModule through the alias of IZorazSpeech, the
// property-page query and the recording interface the tests read from.
class RecordingSpeech final
    : public zoraz::ComObject<RecordingSpeech, IZorazSpeech, zoraz::Alias<IModule, IZorazSpeech>,
                              ISpecifyPropertyPages, IRecordingSpeech> {
public:
    HRESULT Initialize(IZorazKernel*) override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
    // Reports CLSID_TextToSpeech, the class id the table below registers, so the kernel takes this
    // object for the speech module.
    HRESULT GetClassID(CLSID* clsid) override { return zoraz::CopyClassId(CLSID_TextToSpeech, clsid); }
    HRESULT GetName(char* buffer, int size) override
    {
        return zoraz::CopyModuleName(kModuleNameTextToSpeech, buffer, size);
    }
    // An empty list: the recording voice has no pages.
    HRESULT GetPages(CAUUID* pages) override { return zoraz::ReturnPages(pages, {}); }

    // A null text is refused with E_POINTER and not recorded; any other text is copied into
    // spoken_, so its index is its place in call order.
    HRESULT Speak(const char16_t* text) override
    {
        if (text == nullptr)
            return E_POINTER;
        spoken_.emplace_back(text);
        return S_OK;
    }
    HRESULT StopSpeaking() override { return S_OK; }
    HRESULT SetVoice(IUnknown* token) override { return token ? S_OK : E_POINTER; }
    // There is no voice token to give, so this fails every time and leaves the token null.
    HRESULT GetVoice(IUnknown** token) override
    {
        if (token == nullptr)
            return E_POINTER;
        *token = nullptr;
        return E_FAIL;
    }
    HRESULT SetRate(LONG) override { return S_OK; }
    // Rate 0 and volume 100 are fixed answers; the setters above ignore their values.
    HRESULT GetRate(LONG* rate) override { return rate ? (*rate = 0, S_OK) : E_POINTER; }
    HRESULT SetVolume(LONG) override { return S_OK; }
    HRESULT GetVolume(LONG* volume) override { return volume ? (*volume = 100, S_OK) : E_POINTER; }

    HRESULT GetSpokenCount(ULONG* count) override
    {
        if (count == nullptr)
            return E_POINTER;
        *count = static_cast<ULONG>(spoken_.size());
        return S_OK;
    }
    // The output is cleared first, so on S_FALSE or a failed copy the caller holds null; the
    // caller frees a returned copy with CoTaskMemFree.
    HRESULT GetSpoken(ULONG index, char16_t** text) override
    {
        if (text == nullptr)
            return E_POINTER;
        *text = nullptr;
        if (index >= spoken_.size())
            return S_FALSE;
        *text = CoTaskStrDup16(spoken_[index]);
        return *text ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT Clear() override
    {
        spoken_.clear();
        return S_OK;
    }

private:
    ~RecordingSpeech() override = default;

    // Grows by one with each accepted Speak until Clear empties it.
    std::vector<std::u16string> spoken_;
};

constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_TextToSpeech, "Zoraz.RecordingSpeech.1", "Zoraz.RecordingSpeech", "Recording voice for tests",
     &zoraz::CreateInstance<RecordingSpeech>},
};

// One class, served as a module under the speech module's name and exported below.
constexpr zoraz::ServerInfo kServer{kClasses, kModuleNameTextToSpeech, zoraz::ServerKind::Module};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
