// Reading and writing the timer module's registry values.
#include "SDK/timer/timer_settings.h"

#include "SDK/timer/timer_codec.h"
#include "framework/settings.h"
#include "interfaces/module_names.h"

namespace zoraz::timer {
namespace {

constexpr const char* kNextId = "NextID";
constexpr const char* kEnabled = "Enabled";
constexpr const char* kNumTimers = "NumTimers";
constexpr const char* kTimers = "Timers";

}  // namespace

TimerSettings LoadTimerSettings()
{
    TimerSettings settings;
    bool existed = false;
    RegKey key = zoraz::OpenSettingsForRead(kModuleNameTimer, &existed);
    // Unless the key already existed, every default stands.
    if (!key.IsOpen() || !existed)
        return settings;
    // Each missing value keeps its default: NextID 1, Enabled on, and no timers.
    settings.nextId = key.ReadDword(kNextId).value_or(1);
    settings.enabled = key.ReadDword(kEnabled).value_or(1) != 0;
    DWORD count = key.ReadDword(kNumTimers).value_or(0);
    // With NumTimers 0, "Timers" is not read at all.
    if (count != 0) {
        if (std::optional<std::vector<BYTE>> bytes = key.ReadBinary(kTimers))
            settings.timers = DecodeTimerRecords(*bytes, count);
    }
    return settings;
}

void SaveTimerSettings(const TimerSettings& settings)
{
    RegKey key = zoraz::OpenSettingsForWrite(kModuleNameTimer);
    if (!key.IsOpen())
        return;
    // Writes every value unconditionally, without reading what is stored.
    key.WriteDword(kNumTimers, static_cast<DWORD>(settings.timers.size()));
    key.WriteDword(kEnabled, settings.enabled ? 1 : 0);
    key.WriteBinary(kTimers, EncodeTimerRecords(settings.timers));
    key.WriteDword(kNextId, settings.nextId);
}

void StoreTimerSettings(const TimerSettings& settings)
{
    RegKey key = zoraz::OpenSettingsForWrite(kModuleNameTimer);
    if (!key.IsOpen())
        return;
    const DWORD count = static_cast<DWORD>(settings.timers.size());
    // A missing NumTimers reads as 0, so any non-empty list counts as growing. Stored 3 and now 5:
    // NumTimers becomes 5 before "Timers" is written. Now 2: "Timers" is written first, then
    // NumTimers 2.
    const bool growing = count > key.ReadDword(kNumTimers).value_or(0);
    key.WriteDword(kNextId, settings.nextId);
    if (growing)
        key.WriteDword(kNumTimers, count);
    key.WriteBinary(kTimers, EncodeTimerRecords(settings.timers));
    if (!growing)
        key.WriteDword(kNumTimers, count);
    key.WriteDword(kEnabled, settings.enabled ? 1 : 0);
}

}  // namespace zoraz::timer
