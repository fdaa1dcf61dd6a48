// Small file and process helpers for the reminder tests.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/test_folder.h"

namespace remindertest {

// The platform tests' whole-file reads and writes, and running code in a child process.
using platform_test::ReadFile;
using platform_test::RunInChild;
using platform_test::WriteFile;

// The files of a folder as they were at construction, to put back after a child process
// changed them (the registry hives), so every child starts from the same state.
class FolderSnapshot {
public:
    explicit FolderSnapshot(const std::string& folder)
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                files_.emplace_back(entry.path().string(), ReadFile(entry.path().string()));
    }
    void Restore() const
    {
        for (const auto& [path, bytes] : files_)
            WriteFile(path, bytes);
    }

private:
    std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace remindertest
