// DiskSnapshots: what a reminder's data file and the stored timer list hold at every moment a
// crash could leave behind while a change is written: before each file replacement starts, and
// after the last. For the tests that a list on disk never names a timer that is not stored.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/durable_file.h"
#include "platform/registry/hive_text.h"
#include "tests/reminders_support/file_utils.h"

namespace remindertest {

struct DiskMoment {
    std::string dataFile;   // empty when there is no file yet
    std::string userHive;   // the user hive's text
};

class DiskSnapshots {
public:
    DiskSnapshots(std::string dataFile, std::string userHive)
        : dataFile_(std::move(dataFile)),
          userHive_(std::move(userHive)),
          hook_([this](DurableStep step) {
              if (step == DurableStep::CreateTemp)
                  Record();
              return 0;
          })
    {
    }

    // The moments so far, and the state now.
    std::vector<DiskMoment> Take()
    {
        Record();
        return std::exchange(moments_, {});
    }

private:
    void Record()
    {
        // Plain reads: the hook may run inside a registry call, which must not be re-entered.
        moments_.push_back({ReadIfThere(dataFile_), ReadIfThere(userHive_)});
    }
    static std::string ReadIfThere(const std::string& path)
    {
        return std::filesystem::exists(path) ? ReadFile(path) : std::string();
    }

    std::string dataFile_, userHive_;
    std::vector<DiskMoment> moments_;
    ScopedDurableStepHook hook_;
};

// The ids of the timers a user hive's text stores, as the timer module would load them: the
// whole 40-byte records of "Timers", at most "NumTimers" of them.
inline std::set<uint32_t> StoredTimerIds(const std::string& hiveText)
{
    std::set<uint32_t> ids;
    zoraz::registry::HiveKey root;
    std::string error;
    if (!zoraz::registry::ParseHiveText(hiveText, "HKEY_CURRENT_USER", &root, &error))
        return ids;
    const zoraz::registry::HiveKey* key = zoraz::registry::FindKey(root, {"Software", "Korvane", "Timer"});
    if (key == nullptr)
        return ids;
    const zoraz::registry::HiveValue* count = key->FindValue("NumTimers");
    const zoraz::registry::HiveValue* timers = key->FindValue("Timers");
    if (count == nullptr || timers == nullptr || count->data.size() != 4)
        return ids;
    auto le32 = [](const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; };
    const size_t n = std::min<size_t>(le32(count->data.data()), timers->data.size() / 40);
    for (size_t i = 0; i < n; ++i)
        ids.insert(le32(timers->data.data() + i * 40 + 36));
    return ids;
}

}  // namespace remindertest
