// Guards the public SDK's binary contract: identifier values, interface slot order and the
// interface-to-IID wiring. Record sizes and offsets are checked where the records are declared.
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "interfaces/zoraz.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Identifiers
// ---------------------------------------------------------------------------------------------

struct IdCase {
    const char* name;
    const GUID& value;
    const char* registryForm;
};

// Every identifier of the SDK with the registry form that other programs and the registry
// files use for it.
const IdCase kIds[] = {
    {"CLSID_ZorazKernel", CLSID_ZorazKernel, "{39A57130-9C2A-49AE-9264-91AAB4AD7410}"},
    {"CLSID_ZorazVideo", CLSID_ZorazVideo, "{FC054DC0-A60D-11D6-AAAE-00D009E6544A}"},
    {"CLSID_AVPropPage1", CLSID_AVPropPage1, "{ED6DCD80-AFA1-11D6-AAAE-00D009E6544A}"},
    {"CLSID_AVPropPage2", CLSID_AVPropPage2, "{ED6DCD81-AFA1-11D6-AAAE-00D009E6544A}"},
    {"CLSID_Medication", CLSID_Medication, "{115E1613-4918-4BD3-82AE-273123DCA28E}"},
    {"CLSID_MedPropPage1", CLSID_MedPropPage1, "{E32E36BF-503F-4EC9-9CEA-CBCC6F39843C}"},
    {"CLSID_MedPropPage2", CLSID_MedPropPage2, "{FE793991-D8A7-4918-B0D0-203C31C7FD4F}"},
    {"CLSID_MotionDetect", CLSID_MotionDetect, "{C9F14B0E-2FF3-4AAC-9AFD-B2438BA8748C}"},
    {"CLSID_MDPropPage1", CLSID_MDPropPage1, "{BC788597-3EDD-41AF-9276-EE0DD921BCFC}"},
    {"CLSID_MDPropPage2", CLSID_MDPropPage2, "{03C07CCD-EFE5-468E-8927-7A092166441E}"},
    {"CLSID_Appointments", CLSID_Appointments, "{DDE35D60-B6A6-11D6-AAAE-00D009E6544A}"},
    {"CLSID_ApptPropPage1", CLSID_ApptPropPage1, "{8917E2A0-B693-11D6-AAAE-00D009E6544A}"},
    {"CLSID_ApptPropPage2", CLSID_ApptPropPage2, "{62754AA0-B6B8-11D6-AAAE-00D009E6544A}"},
    {"CLSID_Timer", CLSID_Timer, "{5986E4A0-B5BC-11D6-AAAE-00D009E6544A}"},
    {"CLSID_TmrPropPage1", CLSID_TmrPropPage1, "{D1E8AF80-B5AF-11D6-AAAE-00D009E6544A}"},
    {"CLSID_TimeLapse", CLSID_TimeLapse, "{153389E0-AB79-11D6-AAAE-00D009E6544A}"},
    {"CLSID_TLPropPage1", CLSID_TLPropPage1, "{239F5340-AEEB-11D6-AAAE-00D009E6544A}"},
    {"CLSID_TLPropPage2", CLSID_TLPropPage2, "{239F5341-AEEB-11D6-AAAE-00D009E6544A}"},
    {"CLSID_TextToSpeech", CLSID_TextToSpeech, "{D4A94780-B42D-11D6-AAAE-00D009E6544A}"},
    {"CLSID_TTSPropPage1", CLSID_TTSPropPage1, "{2E99A120-B511-11D6-AAAE-00D009E6544A}"},
    {"CLSID_Control", CLSID_Control, "{09C20E5D-8767-4634-8A8E-1FF68A9F226A}"},
    {"IID_IZorazKernel", IID_IZorazKernel, "{83D60824-6596-4E3B-A10D-DADB75F12BD1}"},
    {"IID_IModule", IID_IModule, "{6F71FFC1-A496-11D6-AAAE-00D009E6544A}"},
    {"IID_IZorazEventSink", IID_IZorazEventSink, "{0FB33621-A46A-11D6-AAAE-00D009E6544A}"},
    {"IID_IZorazBaseEvents", IID_IZorazBaseEvents, "{D9254FE0-A46D-11D6-AAAE-00D009E6544A}"},
    {"IID_IEnumModules", IID_IEnumModules, "{0EE7D341-A640-11D6-AAAE-00D009E6544A}"},
    {"IID_IEnumZorazEvents", IID_IEnumZorazEvents, "{9D877200-AEC8-11D6-AAAE-00D009E6544A}"},
    {"IID_IModuleCommands", IID_IModuleCommands, "{93005361-164C-4D13-8A83-ED0B16096D75}"},
    {"IID_IZorazDevice", IID_IZorazDevice, "{5302EBBD-65A6-49A5-BADA-5EA7FF44DB4C}"},
    {"IID_IZorazCommandBatch", IID_IZorazCommandBatch, "{D08C4C40-029E-4406-B205-0A9B2F19BCF6}"},
    {"IID_IZorazVideo", IID_IZorazVideo, "{7B153F60-A86D-11D6-AAAE-00D009E6544A}"},
    {"IID_IMedicationReminder", IID_IMedicationReminder, "{31E51D16-A79C-409D-991F-861D0AA1D1E7}"},
    {"IID_IMotionDetect", IID_IMotionDetect, "{FB98CAF5-D239-4429-9B3B-0EBC94586417}"},
    {"IID_IAppointmentReminder", IID_IAppointmentReminder, "{DDE35D61-B6A6-11D6-AAAE-00D009E6544A}"},
    {"IID_IZorazTimer", IID_IZorazTimer, "{5986E4A1-B5BC-11D6-AAAE-00D009E6544A}"},
    {"IID_IEnumZorazTimers", IID_IEnumZorazTimers, "{5986E4A2-B5BC-11D6-AAAE-00D009E6544A}"},
    {"IID_IEnumZorazReminders", IID_IEnumZorazReminders, "{DDE35D62-B6A6-11D6-AAAE-00D009E6544A}"},
    {"IID_IEnumZorazPills", IID_IEnumZorazPills, "{C89D9236-3E49-44D0-A9A0-C5E45A0BABF8}"},
    {"IID_IZorazTimeLapse", IID_IZorazTimeLapse, "{153389E1-AB79-11D6-AAAE-00D009E6544A}"},
    {"IID_IZorazSpeech", IID_IZorazSpeech, "{D4A94781-B42D-11D6-AAAE-00D009E6544A}"},
    {"GUID_DEVINTERFACE_ZORAZ", GUID_DEVINTERFACE_ZORAZ, "{6427A340-DEE1-40C8-A119-3AB8BC9F9D58}"},
    {"GUID_Reserved1", GUID_Reserved1, "{C7D69860-B463-11D6-AAAE-00D009E6544A}"},
    {"GUID_Reserved2", GUID_Reserved2, "{C7D69861-B463-11D6-AAAE-00D009E6544A}"},
    {"GUID_Reserved3", GUID_Reserved3, "{521DA741-B37C-11D6-AAAE-00D009E6544A}"},
    {"GUID_Reserved4", GUID_Reserved4, "{6538F48A-9A3D-4811-A7DA-F6B4CF00C95A}"},
    {"GUID_Reserved5", GUID_Reserved5, "{99B27E57-2724-4D97-8344-DCF8F68C9254}"},
};

TEST(InterfaceIds, MatchTheirRegistryForms)
{
    for (const IdCase& id : kIds) {
        SCOPED_TRACE(id.name);
        EXPECT_EQ(GuidToString(id.value), id.registryForm);
    }
}

TEST(InterfaceIds, AreAllDistinct)
{
    for (size_t i = 0; i < std::size(kIds); ++i) {
        EXPECT_FALSE(kIds[i].value == GUID_NULL) << kIds[i].name;
        EXPECT_FALSE(kIds[i].value == IID_IUnknown) << kIds[i].name;
        for (size_t j = i + 1; j < std::size(kIds); ++j)
            EXPECT_FALSE(kIds[i].value == kIds[j].value) << kIds[i].name << " == " << kIds[j].name;
    }
}

// Each interface type carries its own IID: a copy-paste slip here would make QueryInterface hand
// out the wrong interface.
static_assert(IidOf<IModule> == IID_IModule);
static_assert(IidOf<IModuleCommands> == IID_IModuleCommands);
static_assert(IidOf<IZorazKernel> == IID_IZorazKernel);
static_assert(IidOf<IEnumModules> == IID_IEnumModules);
static_assert(IidOf<IEnumZorazEvents> == IID_IEnumZorazEvents);
static_assert(IidOf<IZorazEventSink> == IID_IZorazEventSink);
static_assert(IidOf<IZorazBaseEvents> == IID_IZorazBaseEvents);
static_assert(IidOf<IZorazDevice> == IID_IZorazDevice);
static_assert(IidOf<IZorazCommandBatch> == IID_IZorazCommandBatch);
static_assert(IidOf<IZorazVideo> == IID_IZorazVideo);
static_assert(IidOf<IMotionDetect> == IID_IMotionDetect);
static_assert(IidOf<IZorazTimeLapse> == IID_IZorazTimeLapse);
static_assert(IidOf<IZorazTimer> == IID_IZorazTimer);
static_assert(IidOf<IEnumZorazTimers> == IID_IEnumZorazTimers);
static_assert(IidOf<IMedicationReminder> == IID_IMedicationReminder);
static_assert(IidOf<IEnumZorazPills> == IID_IEnumZorazPills);
static_assert(IidOf<IAppointmentReminder> == IID_IAppointmentReminder);
static_assert(IidOf<IEnumZorazReminders> == IID_IEnumZorazReminders);
static_assert(IidOf<IZorazSpeech> == IID_IZorazSpeech);

// ---------------------------------------------------------------------------------------------
// Slot order
// ---------------------------------------------------------------------------------------------

// The slot the compiler assigned to a virtual method, which is the slot a module built by any
// compiler must fill. Read from the pointer to the method rather than by calling it on a
// stand-in object (a call on an object that is not of the interface's type is undefined). The
// binary interface these modules use stores a virtual method's pointer as 1 plus its byte offset
// in the table; on ARM the offset stays plain and the virtual flag moves to the adjustment.
template <class Method>
int SlotOf(Method method)
{
    static_assert(sizeof(Method) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t parts[2];
    std::memcpy(parts, &method, sizeof parts);
    constexpr auto kSlotBytes = static_cast<std::ptrdiff_t>(sizeof(void*));
#if defined(__arm__) || defined(__aarch64__)
    if ((parts[1] & 1) == 0)
        return -1;  // not a virtual method
    return static_cast<int>(parts[0] / kSlotBytes);
#else
    if ((parts[0] & 1) == 0)
        return -1;  // not a virtual method
    return static_cast<int>((parts[0] - 1) / kSlotBytes);
#endif
}

struct SlotCase {
    const char* method;
    int expected;
    int slot;
};

// One case: the method of the interface, and the slot it must land in.
#define SLOT(Interface, method, slot) \
    SlotCase{#Interface "::" #method, slot, SlotOf(&Interface::method)}

TEST(InterfaceSlots, MatchTheDocumentedOrder)
{
    // The first and last method of every interface, and the ones whose place differs between
    // look-alike interfaces (the enumerators). Module interfaces start their own methods at 7.
    const SlotCase cases[] = {
        SLOT(IModule, Release, 2),
        SLOT(IModule, Initialize, 3),
        SLOT(IModule, GetName, 6),
        SLOT(IModuleCommands, InvokeCommand, 4),
        SLOT(IZorazKernel, AddModule, 3),
        SLOT(IZorazKernel, GetPropertyPages, 9),
        SLOT(IZorazKernel, FireEvent, 14),
        SLOT(IZorazKernel, EnumEvents, 15),
        SLOT(IEnumModules, Next, 3),
        SLOT(IEnumModules, Clone, 6),
        SLOT(IEnumZorazEvents, Reset, 3),
        SLOT(IEnumZorazEvents, Next, 4),
        SLOT(IZorazEventSink, OnEvent, 3),
        SLOT(IZorazBaseEvents, OnRemoveModule, 6),
        SLOT(IZorazDevice, GetName, 6),
        SLOT(IZorazDevice, Move, 7),
        SLOT(IZorazDevice, ReadStatus, 21),
        SLOT(IZorazDevice, GetDeviceLink, 22),
        SLOT(IZorazCommandBatch, Clear, 3),
        SLOT(IZorazCommandBatch, Send, 16),
        SLOT(IZorazVideo, SetOwnerWindow, 7),
        SLOT(IZorazVideo, SetCaptureFile, 24),
        SLOT(IZorazVideo, UnlockFilterGraph, 33),
        SLOT(IMotionDetect, SetRunning, 7),
        SLOT(IMotionDetect, GetSpaceLimit, 26),
        SLOT(IZorazTimeLapse, SetInterval, 7),
        SLOT(IZorazTimeLapse, IsTimeStamp, 20),
        SLOT(IZorazTimer, SetEnabled, 7),
        SLOT(IZorazTimer, GetTimer, 15),
        SLOT(IEnumZorazTimers, Next, 5),
        SLOT(IMedicationReminder, GetPillCount, 7),
        SLOT(IMedicationReminder, GetDataFile, 18),
        SLOT(IEnumZorazPills, Next, 5),
        SLOT(IAppointmentReminder, GetAppointmentCount, 7),
        SLOT(IAppointmentReminder, GetDataFile, 16),
        SLOT(IEnumZorazReminders, Next, 5),
        SLOT(IZorazSpeech, Speak, 7),
        SLOT(IZorazSpeech, GetVolume, 14),
    };
    for (const SlotCase& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.method;
}
#undef SLOT

// A module answers IModule and its own interface with one pointer; that only works because the
// module interface's slots 0 to 6 are IModule's. Call slot 7 of a real implementation by hand.
class FakeSpeech final : public IZorazSpeech {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Initialize(IZorazKernel*) override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
    HRESULT GetClassID(CLSID*) override { return S_OK; }
    HRESULT GetName(char*, int) override { return S_OK; }
    HRESULT Speak(const char16_t* text) override
    {
        spoken = text;
        return S_OK;
    }
    HRESULT StopSpeaking() override { return S_OK; }
    HRESULT SetVoice(IUnknown*) override { return S_OK; }
    HRESULT GetVoice(IUnknown**) override { return S_OK; }
    HRESULT SetRate(LONG) override { return S_OK; }
    HRESULT GetRate(LONG*) override { return S_OK; }
    HRESULT SetVolume(LONG) override { return S_OK; }
    HRESULT GetVolume(LONG*) override { return S_OK; }

    std::u16string spoken;
};

TEST(InterfaceSlots, ModuleInterfaceMethodsBeginAtSlotSeven)
{
    FakeSpeech speech;
    IModule* asModule = &speech;
    IZorazSpeech* asSpeech = &speech;
    ASSERT_EQ(static_cast<void*>(asModule), static_cast<void*>(asSpeech));

    using SpeakFn = HRESULT (*)(IZorazSpeech*, const char16_t*);
    void* const* vtable = *reinterpret_cast<void* const* const*>(asSpeech);
    EXPECT_EQ(reinterpret_cast<SpeakFn>(vtable[7])(asSpeech, u"Time to take your medicine!"), S_OK);
    EXPECT_EQ(speech.spoken, u"Time to take your medicine!");
}

}  // namespace
