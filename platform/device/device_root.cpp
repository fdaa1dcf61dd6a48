// Device root naming and enumeration of the interfaces of a class.
#include "platform/device/device_root.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zoraz::device {
namespace {

std::string FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string DeviceRoot()
{
    // A variable that is set but empty falls through to the fallbacks, because only a non-empty
    // value is taken.
    std::string root = FromEnvironment("ZORAZ_DEVICE_ROOT");
    if (root.empty()) {
        std::string runtime = FromEnvironment("XDG_RUNTIME_DIR");
        // The fallback embeds the real uid, so uid 1000 gives /tmp/zoraz-1000/devices.
        root = runtime.empty() ? "/tmp/zoraz-" + std::to_string(::getuid()) + "/devices"
                               : runtime + "/zoraz/devices";
    }
    // Trailing slashes are trimmed so joined paths never contain "//". The size check keeps a root
    // of "/" intact, and "/run/x//" becomes "/run/x".
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

std::string ClassFolder(REFGUID interfaceClass) { return DeviceRoot() + "/" + GuidToString(interfaceClass); }

std::string NodePath(const std::string& interfacePath) { return interfacePath + "/" + kNodeName; }

std::optional<std::vector<std::string>> ListInterfaces(REFGUID interfaceClass, std::string* error)
{
    const std::string folder = ClassFolder(interfaceClass);
    std::vector<std::string> paths;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        // Only ENOENT counts as an empty class. Other errors, such as permission denied or not a
        // folder, fail the listing.
        if (errno == ENOENT)
            return paths;  // nothing of this class was ever attached
        if (error != nullptr)
            *error = folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // Sorting before the folder check makes the order independent of readdir.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        // stat follows symlinks, so a link to a folder counts, and an entry that vanished is
        // dropped.
        if (IsFolder(path))
            paths.push_back(std::move(path));
    }
    return paths;
}

bool RestartFirstDeviceOfSetupClass(REFGUID) { return true; }

}  // namespace zoraz::device
