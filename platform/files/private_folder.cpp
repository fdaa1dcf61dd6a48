// Owner-only folder creation, one level at a time so that each new level gets its mode.
#include "platform/files/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Fail(std::string* error, const std::string& path, int err)
{
    if (error)
        *error = "cannot create the folder '" + path + "': " + std::generic_category().message(err);
    return false;
}

}  // namespace

bool CreatePrivateFolders(const std::string& path, std::string* error)
{
    if (path.empty())
        return Fail(error, path, ENOENT);
    if (IsFolder(path))
        return true;
    // Each prefix ending before a '/' is a level; the whole path is the last one.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string level = path.substr(0, end);
        if (!level.empty() && level.back() != '/') {
            if (::mkdir(level.c_str(), kPrivateFolderMode) == 0) {
                // mkdir honours the umask; the mode is set again so that it is exactly 0700.
                if (::chmod(level.c_str(), kPrivateFolderMode) != 0)
                    return Fail(error, level, errno);
            } else if (const int err = errno; err != EEXIST || !IsFolder(level)) {
                return Fail(error, level, err == EEXIST ? ENOTDIR : err);
            }
        }
        if (end == std::string::npos)
            return true;
    }
}
