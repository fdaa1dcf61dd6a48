// Loading and saving the audio/video module's settings in both hives.
#include "SDK/AVModule/av_settings.h"

#include "platform/registry/regkey.h"

namespace zoraz::video {
namespace {

// Stored display names must be shorter than this: 1023 bytes is kept and 1024 is dropped.
constexpr size_t kNameLimit = 1024;  // bytes of a stored display name, terminator included
// A stored temporary file path must be shorter than this, so at most 259 bytes are accepted.
constexpr size_t kPathLimit = 260;

// Gives the string, or empty when the value is missing or when its length reaches `limit`, so an
// oversized entry reads as if it were never stored.
std::string Bounded(const RegKey& key, const char* name, size_t limit)
{
    std::string value = key.ReadString(name).value_or(std::string());
    // A value too long for its field is not ours to trust: ignore it.
    return value.size() < limit ? value : std::string();
}

}  // namespace

LONG FrameRateFromStored(DWORD timePerFrame)
{
    if (timePerFrame == 0)
        return kDefaultFrameRate;
    // Stored values are in 100-nanosecond units, so 666666 gives 10,000,000 / 666666 = 15 after
    // truncation, and anything above 10,000,000 gives 0, which the next line turns into the
    // default.
    LONG rate = static_cast<LONG>(10'000'000u / timePerFrame);
    return rate < 1 ? kDefaultFrameRate : rate;
}

DWORD StoredFromFrameRate(LONG framesPerSecond)
{
    // A zero or negative rate is stored as the default rate's time per frame (666666), so the
    // division below never sees zero.
    if (framesPerSecond <= 0)
        return StoredFromFrameRate(kDefaultFrameRate);
    return static_cast<DWORD>(10'000'000 / framesPerSecond);
}

AVSettings LoadSettings()
{
    AVSettings s;
    bool userExisted = false;
    // The key is created when missing; only a key that existed before is read, so a fresh key
    // leaves the struct defaults (time limit 0, temp size 100).
    RegKey user = RegKey::Create(HKEY_CURRENT_USER, kSettingsKey, &userExisted);
    if (user.IsOpen() && userExisted) {
        s.useTimeLimit = user.ReadDword("UseTimeLimit").value_or(0) != 0;
        // A missing TimeLimit value reads as 10000, while a missing key leaves timeLimit at 0.
        s.timeLimit = static_cast<LONG>(user.ReadDword("TimeLimit").value_or(10000));
        s.videoCompressor = Bounded(user, "VideoCompressor", kNameLimit);
        s.audioCompressor = Bounded(user, "AudioCompressor", kNameLimit);
        // The temporary file counts as the user's own only when it is non-empty and under 260
        // bytes; otherwise tempFile stays absent.
        if (auto temp = user.ReadString("TempFile"); temp && !temp->empty() && temp->size() < kPathLimit)
            s.tempFile = *temp;
        s.tempSize = static_cast<LONG>(user.ReadDword("TempSize").value_or(kDefaultTempSize));
    }
    bool machineExisted = false;
    RegKey machine = RegKey::Create(HKEY_LOCAL_MACHINE, kSettingsKey, &machineExisted);
    // A machine key that cannot be opened or was just created leaves both devices empty and the
    // rate at 15.
    s.machineKeyExisted = machine.IsOpen() && machineExisted;
    if (s.machineKeyExisted) {
        s.videoDevice = Bounded(machine, "VideoDevice", kNameLimit);
        s.audioDevice = Bounded(machine, "AudioDevice", kNameLimit);
        s.useFrameRate = machine.ReadDword("UseFrameRate").value_or(0) != 0;
        // A missing FrameRate reads as 0, which FrameRateFromStored turns into 15.
        s.frameRate = FrameRateFromStored(machine.ReadDword("FrameRate").value_or(0));
    }
    return s;
}

void SaveSettings(const SavedSettings& s)
{
    RegKey user = RegKey::Create(HKEY_CURRENT_USER, kSettingsKey);
    if (user.IsOpen()) {
        user.WriteDword("UseTimeLimit", s.useTimeLimit ? 1 : 0);
        user.WriteDword("TimeLimit", static_cast<DWORD>(s.timeLimit));
        // Empty compressor names are skipped, not written, so a name stored earlier stays in the
        // key.
        if (!s.videoCompressor.empty())
            user.WriteString("VideoCompressor", s.videoCompressor);
        if (!s.audioCompressor.empty())
            user.WriteString("AudioCompressor", s.audioCompressor);
        user.WriteDword("TempSize", static_cast<DWORD>(s.tempSize));
        // An absent tempFile deletes the stored value, so the next LoadSettings leaves tempFile
        // absent.
        if (s.tempFile)
            user.WriteString("TempFile", *s.tempFile);
        else
            user.DeleteValue("TempFile");
    }
    // Without the rights to the machine-wide key the devices and rate stay unsaved.
    RegKey machine = RegKey::Create(HKEY_LOCAL_MACHINE, kSettingsKey);
    if (machine.IsOpen()) {
        if (!s.videoDevice.empty())
            machine.WriteString("VideoDevice", s.videoDevice);
        if (!s.audioDevice.empty())
            machine.WriteString("AudioDevice", s.audioDevice);
        machine.WriteDword("UseFrameRate", s.useFrameRate ? 1 : 0);
        // The rate is stored as time per frame: 30 fps is written as 333333.
        machine.WriteDword("FrameRate", StoredFromFrameRate(s.frameRate));
    }
}

}  // namespace zoraz::video
