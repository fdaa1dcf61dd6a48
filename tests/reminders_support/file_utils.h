// Small file and process helpers for the reminder tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace remindertest {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs `body` in a forked child that ends with body's result; the child's exit code, or 128
// plus the signal that ended it.
inline int InChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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
