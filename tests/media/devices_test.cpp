// Device and compressor monikers: enumeration, display names that parse back, binding.
#include <gtest/gtest.h>

#include "platform/com/taskmem.h"
#include "tests/media/media_test_support.h"

namespace zoraz::test {
namespace {

// Initialising this constant runs UseVirtualDevices before any test touches the media layer, so
// every list below holds only the virtual camera and microphone.
const bool kVirtual = UseVirtualDevices();

TEST(MediaDevices, CategoriesListTheVirtualDevicesAndAviCompressors)
{
    auto video = zoraz::media::ListCategory(CLSID_VideoInputDeviceCategory);
    auto audio = zoraz::media::ListCategory(CLSID_AudioInputDeviceCategory);
    // Exactly one device per input category: the virtual camera and the virtual microphone, with
    // no real hardware mixed in.
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(zoraz::media::FriendlyName(video[0].Get()), "Test Pattern Camera");
    EXPECT_EQ(zoraz::media::FriendlyName(audio[0].Get()), "Test Microphone");

    // Collects the display names of a category's monikers so that the compressor lists can be
    // searched by name.
    auto names = [](REFCLSID category) {
        std::vector<std::string> result;
        for (auto& m : zoraz::media::ListCategory(category))
            result.push_back(zoraz::media::DisplayName(m.Get()));
        return result;
    };
    auto vcodecs = names(CLSID_VideoCompressorCategory);
    auto acodecs = names(CLSID_AudioCompressorCategory);
    // A compressor's display name has the form "@device:<vcodec|acodec>:factory=<factory name>".
    // These two encoders must be on offer.
    EXPECT_NE(std::find(vcodecs.begin(), vcodecs.end(), "@device:vcodec:factory=jpegenc"), vcodecs.end());
    EXPECT_NE(std::find(acodecs.begin(), acodecs.end(), "@device:acodec:factory=alawenc"), acodecs.end());
    // Encoders whose output an AVI file cannot hold are not offered.
    EXPECT_EQ(std::find(vcodecs.begin(), vcodecs.end(), "@device:vcodec:factory=theoraenc"), vcodecs.end());
    EXPECT_EQ(std::find(acodecs.begin(), acodecs.end(), "@device:acodec:factory=vorbisenc"), acodecs.end());

    ComPtr<ICreateDevEnum> devices;
    // The same enumeration again, through the system device enumerator's own COM interfaces.
    ASSERT_EQ(MediaCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devices.PutVoid()), S_OK);
    ComPtr<IEnumMoniker> e;
    // A null category is refused outright rather than giving an empty enumerator.
    EXPECT_EQ(devices->CreateClassEnumerator(GUID_NULL, e.Put(), 0), E_INVALIDARG);
    ASSERT_EQ(devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, e.Put(), 0), S_OK);
    ComPtr<IMoniker> first;
    ULONG fetched = 0;
    // The video category holds one moniker, so the first Next fetches it and the second reports
    // the end with S_FALSE and a fetched count of zero.
    EXPECT_EQ(e->Next(1, first.Put(), &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    ComPtr<IMoniker> none;
    EXPECT_EQ(e->Next(1, none.Put(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST(MediaDevices, DisplayNamesParseBackToTheSameDevice)
{
    // Every category is checked, so that input devices and compressors alike must round-trip
    // through their display names.
    for (REFCLSID category : {CLSID_VideoInputDeviceCategory, CLSID_AudioInputDeviceCategory,
                              CLSID_VideoCompressorCategory, CLSID_AudioCompressorCategory}) {
        auto list = zoraz::media::ListCategory(category);
        // Without this check an empty category would let the loop below pass without testing
        // anything.
        ASSERT_FALSE(list.empty());
        for (auto& moniker : list) {
            std::string name = zoraz::media::DisplayName(moniker.Get());
            ComPtr<IMoniker> parsed;
            ASSERT_EQ(zoraz::media::ParseDisplayName(name, parsed.Put()), S_OK) << name;
            // IsEqual compares the monikers themselves, so a parsed name must reach the same
            // device and not merely repeat the same text.
            EXPECT_EQ(parsed->IsEqual(moniker.Get()), S_OK) << name;
            EXPECT_EQ(zoraz::media::FriendlyName(parsed.Get()), zoraz::media::FriendlyName(moniker.Get())) << name;
            // Printing the parsed moniker must give back exactly the string it was parsed from.
            EXPECT_EQ(zoraz::media::DisplayName(parsed.Get()), name);
        }
    }
}

TEST(MediaDevices, MalformedNamesAreRefusedAndAbsentDevicesDoNotBind)
{
    // Each name is malformed in a different way: empty, no prefix, no kind, no separator after the
    // kind, no key=value pair, an unknown kind ("tv"), an empty key, and an empty value.
    const char* bad[] = {"", "camera", "@device:", "@device:video", "@device:video:", "@device:video:novalue",
                         "@device:tv:device.path=/dev/video0", "@device:video:=x", "@device:video:key="};
    for (const char* name : bad) {
        ComPtr<IMoniker> moniker;
        EXPECT_EQ(zoraz::media::ParseDisplayName(name, moniker.Put()), MK_E_SYNTAX) << name;
        // A refused parse must also leave the output pointer null.
        EXPECT_FALSE(moniker);
    }
    ComPtr<IMoniker> gone;
    // A well-formed name parses even when no device sits at that path, so parsing checks syntax
    // only.
    ASSERT_EQ(zoraz::media::ParseDisplayName("@device:video:device.path=/dev/video99", gone.Put()), S_OK);
    EXPECT_EQ(zoraz::media::FriendlyName(gone.Get()), "");
    ComPtr<IBaseFilter> filter;
    // Binding an absent device fails with MK_E_NOOBJECT and leaves the output null.
    EXPECT_EQ(gone->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.PutVoid()), MK_E_NOOBJECT);
    EXPECT_FALSE(filter);

    ComPtr<IPropertyBag> bag;
    // Its property bag still binds. Reading a property that the bag does not hold ("Colour") gives
    // E_INVALIDARG.
    ASSERT_EQ(gone->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()), S_OK);
    LPOLESTR value = nullptr;
    EXPECT_EQ(bag->Read(u"Colour", &value), E_INVALIDARG);
}

TEST(MediaDevices, CameraFilterOffersCaptureAndPreviewPinsWithItsFormat)
{
    ComPtr<IBaseFilter> camera;
    ASSERT_EQ(FirstMoniker(CLSID_VideoInputDeviceCategory)->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                                         camera.PutVoid()),
              S_OK);
    ComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(MediaCreateInstance(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, builder.PutVoid()), S_OK);
    ComPtr<IAMStreamConfig> config;
    // The stream configuration is taken from the camera's capture pin for video.
    ASSERT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(), IID_IAMStreamConfig,
                                     config.PutVoid()),
              S_OK);
    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_EQ(config->GetFormat(&type), S_OK);
    const VIDEOINFOHEADER* info = VideoInfo(*type);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bmiHeader.biWidth, 320);
    EXPECT_EQ(info->bmiHeader.biHeight, 240);
    // AvgTimePerFrame is in 100 ns units: 333333 × 100 ns is about 33.3 ms, close to 30 frames per
    // second.
    EXPECT_EQ(info->AvgTimePerFrame, 333333);

    // A forced rate as time per frame: 7 frames per second.
    reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame = 1428571;
    EXPECT_EQ(config->SetFormat(type), S_OK);
    // GetFormat hands out a fresh media type each time. It is freed here before the pointer is
    // filled again.
    DeleteMediaType(type);
    ASSERT_EQ(config->GetFormat(&type), S_OK);
    // The forced rate must read back unchanged.
    EXPECT_EQ(VideoInfo(*type)->AvgTimePerFrame, 1428571);
    // A size the camera does not offer is refused.
    reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->bmiHeader.biWidth = 1000;
    EXPECT_TRUE(FAILED(config->SetFormat(type)));
    DeleteMediaType(type);

    ComPtr<IAMStreamConfig> preview;
    ASSERT_EQ(builder->FindInterface(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera.Get(), IID_IAMStreamConfig,
                                     preview.PutVoid()),
              S_OK);
    ASSERT_EQ(preview->GetFormat(&type), S_OK);
    // The preview pin offers 32-bit RGB frames.
    EXPECT_EQ(type->subtype, MEDIASUBTYPE_RGB32);
    EXPECT_EQ(VideoInfo(*type)->bmiHeader.biBitCount, 32);
    DeleteMediaType(type);

    ComPtr<IPin> pin;
    // The camera has no audio capture pin, so looking for one fails with E_FAIL.
    EXPECT_EQ(builder->FindPin(camera.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, FALSE, 0,
                               pin.Put()),
              E_FAIL);
    EXPECT_EQ(camera->FindPin(u"Capture", pin.Put()), S_OK);
    PIN_INFO pinInfo{};
    ASSERT_EQ(pin->QueryPinInfo(&pinInfo), S_OK);
    EXPECT_EQ(std::u16string(pinInfo.achName), u"Capture");
    EXPECT_EQ(pinInfo.dir, PINDIR_OUTPUT);
    // Both sides are compared as IUnknown, so the check does not depend on which interface pointer
    // each side holds.
    EXPECT_EQ(static_cast<IUnknown*>(pinInfo.pFilter), static_cast<IUnknown*>(camera.Get()));
    // QueryPinInfo returns pFilter with a reference held, which the caller must release.
    pinInfo.pFilter->Release();
}

}  // namespace
}  // namespace zoraz::test
