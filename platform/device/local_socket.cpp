// Unix-domain socket creation by path, long paths included.
#include "platform/device/local_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

namespace zoraz::device {
namespace {

// Fills `addr` for `path`. A path too long for sun_path is reached as
// /proc/self/fd/<folder descriptor>/<name>; `folder` keeps that descriptor open meanwhile.
bool MakeAddress(const std::string& path, sockaddr_un* addr, UniqueFd* folder)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    std::string usable = path;
    if (usable.size() >= sizeof addr->sun_path) {
        const size_t slash = path.find_last_of('/');
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        folder->Reset(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder->IsValid())
            return false;
        usable = "/proc/self/fd/" + std::to_string(folder->Get()) + "/" + name;
        if (usable.size() >= sizeof addr->sun_path) {
            errno = ENAMETOOLONG;
            return false;
        }
    }
    std::memcpy(addr->sun_path, usable.c_str(), usable.size() + 1);
    return true;
}

void SetError(std::string* error, const std::string& path)
{
    if (error != nullptr)
        *error = path + ": " + std::strerror(errno);
}

}  // namespace

UniqueFd ConnectLocalSocket(const std::string& path, int type, std::string* error)
{
    sockaddr_un addr{};
    UniqueFd folder;
    if (!MakeAddress(path, &addr, &folder)) {
        SetError(error, path);
        return UniqueFd();
    }
    UniqueFd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
    if (!fd.IsValid()) {
        SetError(error, path);
        return UniqueFd();
    }
    int rc;
    do
        rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        SetError(error, path);
        return UniqueFd();
    }
    return fd;
}

UniqueFd ListenLocalSocket(const std::string& path, int type, int backlog, std::string* error)
{
    sockaddr_un addr{};
    UniqueFd folder;
    if (!MakeAddress(path, &addr, &folder)) {
        SetError(error, path);
        return UniqueFd();
    }
    UniqueFd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
    // The node carries commands to the robot: only its owner may connect (connecting needs write
    // permission on the socket file, which bind creates with the umask's mode).
    if (!fd.IsValid() || ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(addr.sun_path, 0600) != 0 || ::listen(fd.Get(), backlog) != 0) {
        SetError(error, path);
        return UniqueFd();
    }
    return fd;
}

}  // namespace zoraz::device
