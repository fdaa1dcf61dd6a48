// A reminder's data file prepared and read back in its tests, for any Kind (see
// reminder_module_fixture.h): the settings that point the module at a file, and the list a
// file holds as the module's own reader sees it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/regkey.h"
#include "tests/reminders_support/file_utils.h"
#include "tests/reminders_support/le_bytes.h"

namespace remindertest {

// The module's own settings, as a user's earlier run left them: the list at `path` (an empty
// one unless the test wrote its own; a configured file that does not exist is not used).
template <class Kind>
void ConfigureDataFile(const std::string& path)
{
    if (!std::filesystem::exists(path) && std::filesystem::exists(std::filesystem::path(path).parent_path()))
        WriteFile(path, LeBytes().U32(0));
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, Kind::kSettingsKey);
    ASSERT_TRUE(key.WriteString(Kind::kDataFileValue, path));
    ASSERT_TRUE(key.WriteDword("NextID", Kind::kConfiguredNextId));
}

// The list in the data file at `path`, read back by the module's own reader.
template <class Kind>
std::vector<typename Kind::Entry> ParseFile(const std::string& path)
{
    std::vector<typename Kind::Entry> list;
    EXPECT_TRUE(Kind::Parse(ReadFile(path), &list)) << path;
    return list;
}

}  // namespace remindertest
