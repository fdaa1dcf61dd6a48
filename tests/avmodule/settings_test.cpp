// The module's settings: the frame-rate conversion, both hives written at Terminate and read
// back at the next Initialize, the temporary file rules, the time limit.
#include <filesystem>

#include "SDK/AVModule/av_settings.h"
#include "platform/registry/regkey.h"
#include "tests/avmodule/avmodule_fixture.h"

namespace avtest {
namespace {

namespace fs = std::filesystem;

// Stored values are times per frame, read as ten million divided by the value and truncated:
// 333333 gives 30.00003, so 30, and 1428571 gives 7. Zero, 10'000'001 and 0xFFFFFFFF all read as
// the default of 15, while exactly ten million reads as 1.
TEST(FrameRateConversion, StoredTimePerFrameAndFramesPerSecond)
{
    struct Case {
        DWORD stored;
        LONG fps;
    };
    const Case reads[] = {{333333, 30}, {666666, 15}, {1428571, 7}, {0, 15}, {10'000'001, 15},
                          {0xFFFFFFFF, 15}, {10'000'000, 1}, {400000, 25}};
    for (const Case& c : reads)
        EXPECT_EQ(zoraz::video::FrameRateFromStored(c.stored), c.fps) << c.stored;
    // Writing inverts the rule, again truncating: ten million over 30 is 333333.3, stored as
    // 333333, and over 7 it is 1428571.4, stored as 1428571.
    const Case writes[] = {{333333, 30}, {666666, 15}, {1428571, 7}, {10'000'000, 1}};
    for (const Case& c : writes)
        EXPECT_EQ(zoraz::video::StoredFromFrameRate(c.fps), c.stored) << c.fps;
}

class SettingsTest : public VideoModuleTest {};

TEST_F(SettingsTest, WrittenAtTerminateAndReadBackAtInitialize)
{
    {
        // Seeding the machine hive before Load shows that loading reads it: the frame-rate switch
        // is on and 333333 per frame, which reads back as 30.
        RegKey machine = RegKey::Create(HKEY_LOCAL_MACHINE, zoraz::video::kSettingsKey);
        machine.WriteDword("UseFrameRate", 1);
        machine.WriteDword("FrameRate", 333333);
    }
    ASSERT_EQ(Load(), S_OK);
    LONG fps = 0;
    EXPECT_EQ(video_->GetFrameRate(&fps), S_OK);
    EXPECT_EQ(fps, 30);
    // These changes stay in memory until Unload, and the registry checks below rely on unloading
    // to write them.
    EXPECT_EQ(video_->SetFrameRate(12), S_OK);
    EXPECT_EQ(video_->SetTimeLimit(90), S_OK);
    std::string temp = Path("my-temp.avi");
    EXPECT_EQ(video_->SetTempFile(temp.c_str(), 0), S_OK);
    ComPtr<IMoniker> jpeg = zoraz::test::Compressor(CLSID_VideoCompressorCategory, "jpegenc");
    EXPECT_EQ(video_->SetVideoCompressor(jpeg.Get()), S_OK);
    Unload();

    // The per-user hive holds the time limit, the temporary file and the compressors; the machine
    // hive holds the frame rate and the devices.
    RegKey user = RegKey::Open(HKEY_CURRENT_USER, zoraz::video::kSettingsKey);
    RegKey machine = RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::video::kSettingsKey);
    EXPECT_EQ(user.ReadDword("UseTimeLimit"), 1u);
    EXPECT_EQ(user.ReadDword("TimeLimit"), 90u);
    EXPECT_EQ(user.ReadString("TempFile"), temp);
    EXPECT_EQ(user.ReadDword("TempSize"), 0u);
    EXPECT_EQ(user.ReadString("VideoCompressor"), std::string("@device:vcodec:factory=jpegenc"));
    // No audio compressor was chosen, so no value is written for it.
    EXPECT_FALSE(user.ReadString("AudioCompressor"));
    // Ten million over the new rate of 12 is 833333.3, stored truncated as 833333.
    EXPECT_EQ(machine.ReadDword("FrameRate"), 833333u);
    EXPECT_EQ(machine.ReadDword("UseFrameRate"), 1u);
    // The devices were never set, yet the devices in use are stored as well, under these names.
    EXPECT_EQ(machine.ReadString("VideoDevice"), std::string("@device:video:zoraz.virtual-id=camera"));
    EXPECT_EQ(machine.ReadString("AudioDevice"), std::string("@device:audio:zoraz.virtual-id=microphone"));

    // A second Load reads back through the getters every value written above.
    ASSERT_EQ(Load(), S_OK);
    EXPECT_EQ(video_->GetFrameRate(&fps), S_OK);
    EXPECT_EQ(fps, 12);
    LONG seconds = 0;
    EXPECT_EQ(video_->GetTimeLimit(&seconds), S_OK);
    EXPECT_EQ(seconds, 90);
    // The getter writes into a 260-character caller buffer; further on, a 300-character path is
    // refused by the setter.
    char path[260] = {};
    LONG megabytes = -1;
    EXPECT_EQ(video_->GetTempFile(path, &megabytes), S_OK);
    EXPECT_EQ(std::string(path), temp);
    EXPECT_EQ(megabytes, 0);
    ComPtr<IMoniker> compressor;
    ASSERT_EQ(video_->GetVideoCompressor(compressor.Put()), S_OK);
    // The compressor comes back as another moniker, so it is compared by friendly name rather than
    // by pointer.
    EXPECT_EQ(zoraz::media::FriendlyName(compressor.Get()), zoraz::media::FriendlyName(jpeg.Get()));

    // Going back to a generated temporary file deletes the stored one.
    EXPECT_EQ(video_->SetTempFile(nullptr, 0), S_OK);
    Unload();
    // A generated path is not stored, so unloading leaves no TempFile value behind.
    EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, zoraz::video::kSettingsKey).ReadString("TempFile"));
}

TEST_F(SettingsTest, FreshStartUsesTheDefaultsAndTheFirstDevices)
{
    {
        // A user key without "TimeLimit" reads 10000 seconds, still switched off.
        RegKey user = RegKey::Create(HKEY_CURRENT_USER, zoraz::video::kSettingsKey);
        // Only the size is stored; the path is still generated, and the getter reports the stored
        // 50 alongside it.
        user.WriteDword("TempSize", 50);
    }
    ASSERT_EQ(Load(), S_OK);
    LONG value = 0;
    // S_FALSE marks a value that is unset or switched off; the value returned is still the
    // default, 15 frames per second.
    EXPECT_EQ(video_->GetFrameRate(&value), S_FALSE);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(video_->GetTimeLimit(&value), S_FALSE);
    EXPECT_EQ(value, 10000);
    char path[260] = {};
    EXPECT_EQ(video_->GetTempFile(path, &value), S_FALSE);
    EXPECT_EQ(value, 50);
    // Generated temporary files go in the test environment's root folder and have a name starting
    // with LNS; rfind at position 0 checks that prefix.
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(env_.Root()));
    EXPECT_EQ(fs::path(path).filename().string().rfind("LNS", 0), 0u);
    ComPtr<IMoniker> device;
    ASSERT_EQ(video_->GetVideoDevice(device.Put()), S_OK);
    // With nothing stored, these test devices are the ones chosen, one of each kind.
    EXPECT_EQ(zoraz::media::FriendlyName(device.Get()), "Test Pattern Camera");
    ASSERT_EQ(video_->GetAudioDevice(device.Put()), S_OK);
    EXPECT_EQ(zoraz::media::FriendlyName(device.Get()), "Test Microphone");
    // Having no compressor is the default: the call gives S_FALSE and a null moniker.
    EXPECT_EQ(video_->GetVideoCompressor(device.Put()), S_FALSE);
    EXPECT_FALSE(device);
}

TEST_F(SettingsTest, StoredDevicesThatNoLongerExistFallBackToTheFirst)
{
    {
        RegKey machine = RegKey::Create(HKEY_LOCAL_MACHINE, zoraz::video::kSettingsKey);
        // One name is well formed but names no present device, and the other is not a device name
        // at all; both lead to the same fallback devices.
        machine.WriteString("VideoDevice", "@device:video:device.path=/dev/video42");
        machine.WriteString("AudioDevice", "not a device name");
    }
    ASSERT_EQ(Load(), S_OK);
    ComPtr<IMoniker> device;
    ASSERT_EQ(video_->GetVideoDevice(device.Put()), S_OK);
    EXPECT_EQ(zoraz::media::FriendlyName(device.Get()), "Test Pattern Camera");
    ASSERT_EQ(video_->GetAudioDevice(device.Put()), S_OK);
    EXPECT_EQ(zoraz::media::FriendlyName(device.Get()), "Test Microphone");
}

TEST_F(SettingsTest, TemporaryFileRules)
{
    ASSERT_EQ(Load(), S_OK);
    char first[260] = {}, path[260] = {};
    LONG megabytes = 0;
    // The first generated path, kept to show that the next reset generates a different one.
    ASSERT_EQ(video_->GetTempFile(first, &megabytes), S_FALSE);
    // No path: a new generated file, the size kept, nothing preallocated.
    EXPECT_EQ(video_->SetTempFile(nullptr, 200), S_OK);
    EXPECT_EQ(video_->GetTempFile(path, &megabytes), S_FALSE);
    EXPECT_EQ(megabytes, 200);
    EXPECT_NE(std::string(path), std::string(first));
    // The new generated file exists but is empty: the 200 megabytes are kept only as a setting.
    EXPECT_EQ(fs::file_size(path), 0u);

    std::string custom = Path("custom.tmp");
    EXPECT_EQ(video_->SetTempFile(custom.c_str(), 2), S_OK);
    EXPECT_EQ(video_->GetTempFile(path, &megabytes), S_OK);
    EXPECT_EQ(std::string(path), custom);
    // A named file is preallocated to its size in megabytes: 2u << 20 is 2,097,152 bytes.
    EXPECT_EQ(fs::file_size(custom), 2u << 20);
    EXPECT_EQ(video_->SetTempFile(custom.c_str(), 0), S_OK);
    // A size of zero reserves nothing more and leaves the existing 2 MiB file as it is.
    EXPECT_EQ(fs::file_size(custom), 2u << 20);

    // Too long a path is refused and changes nothing; a preallocation the disk cannot hold
    // fails, the path already being the new one.
    std::string tooLong(300, 'x');
    // A 300-character path is refused by both setters with E_INVALIDARG, and so is a negative
    // size.
    EXPECT_EQ(video_->SetTempFile(tooLong.c_str(), 0), E_INVALIDARG);
    EXPECT_EQ(video_->SetCaptureFile(tooLong.c_str()), E_INVALIDARG);
    EXPECT_EQ(video_->SetTempFile(custom.c_str(), -1), E_INVALIDARG);
    std::string huge = Path("huge.tmp");
    // 0x7FFFFFFF megabytes cannot be reserved, so the call fails with the disk-full result, yet
    // the getter already reports the new path.
    EXPECT_EQ(video_->SetTempFile(huge.c_str(), 0x7FFFFFFF), HRESULT_DISK_FULL);
    EXPECT_EQ(video_->GetTempFile(path, &megabytes), S_OK);
    EXPECT_EQ(std::string(path), huge);

    // A recording goes to the new file, inside its reserved space.
    ASSERT_EQ(video_->SetTempFile(custom.c_str(), 8), S_OK);
    ASSERT_EQ(video_->SetCaptureFile(Path("rules.avi").c_str()), S_OK);
    ASSERT_EQ(Capture(video_.Get(), 700), S_OK);
    EXPECT_EQ(fs::file_size(custom), 8u << 20);
    EXPECT_GT(fs::file_size(Path("rules.avi")), 1u << 20);
    EXPECT_LT(fs::file_size(Path("rules.avi")), 8u << 20);
}

TEST_F(SettingsTest, TimeLimitAndFrameRateSwitches)
{
    ASSERT_EQ(Load(), S_OK);
    LONG value = 0;
    // Setting a limit switches it on. Zero switches it off, but the getter still reports the last
    // limit, 30, together with S_FALSE.
    EXPECT_EQ(video_->SetTimeLimit(30), S_OK);
    EXPECT_EQ(video_->GetTimeLimit(&value), S_OK);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(video_->SetTimeLimit(0), S_OK);
    EXPECT_EQ(video_->GetTimeLimit(&value), S_FALSE);
    EXPECT_EQ(value, 30);
    // A rate of zero switches the frame rate off, while a negative rate is refused.
    EXPECT_EQ(video_->SetFrameRate(0), S_OK);
    EXPECT_EQ(video_->GetFrameRate(&value), S_FALSE);
    EXPECT_EQ(video_->SetFrameRate(-5), E_INVALIDARG);
    // A null out pointer gives E_POINTER.
    EXPECT_EQ(video_->GetTimeLimit(nullptr), E_POINTER);
}

}  // namespace
}  // namespace avtest
