// Robot node transfers over a SOCK_SEQPACKET socket or a character device, each bounded by a
// time limit so a silent robot fails a transfer instead of hanging its caller.
#include "platform/device/device_node.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/device/local_socket.h"

namespace zoraz::device {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or the deadline passes. A hang-up or error counts as
// ready: the transfer that follows reports it.
bool WaitReady(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0)
            return false;
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(left.count()));
        if (rc > 0)
            return true;
        if (rc == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

bool PeerGone(int error) { return error == EPIPE || error == ECONNRESET || error == ENOTCONN; }

}  // namespace

DeviceNode DeviceNode::Open(const std::string& path, std::string* error, int timeoutMs)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        if (error != nullptr)
            *error = path + ": " + std::strerror(errno);
        return DeviceNode();
    }
    if (S_ISSOCK(st.st_mode)) {
        UniqueFd fd = ConnectLocalSocket(path, SOCK_SEQPACKET, error);
        return fd.IsValid() ? DeviceNode(std::move(fd), true, timeoutMs) : DeviceNode();
    }
    if (S_ISCHR(st.st_mode)) {
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd.IsValid()) {
            if (error != nullptr)
                *error = path + ": " + std::strerror(errno);
            return DeviceNode();
        }
        return DeviceNode(std::move(fd), false, timeoutMs);
    }
    if (error != nullptr)
        *error = path + ": neither a socket nor a character device";
    return DeviceNode();
}

bool DeviceNode::WriteReport(const Report& report)
{
    if (!IsOpen())
        return false;
    return socket_ ? SocketWrite(report) : DeviceWrite(report);
}

bool DeviceNode::ReadReport(Report* report)
{
    if (!IsOpen() || report == nullptr)
        return false;
    return socket_ ? SocketRead(report) : DeviceRead(report);
}

// ---- socket node ---------------------------------------------------------------------------

namespace {

// One request and its one answer on a socket node. Answers left over from a transfer that
// timed out are discarded first, so a late answer is never taken for the next one. Returns
// the answer's length, 0 when the peer hung up, -1 on failure or timeout.
ssize_t Exchange(int fd, const uint8_t* request, size_t size, uint8_t* answer, size_t answerSize,
                 int timeoutMs, bool* hungUp)
{
    *hungUp = false;
    uint8_t stale[16];
    for (;;) {
        const ssize_t n = ::recv(fd, stale, sizeof stale, MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n == 0 || (n < 0 && PeerGone(errno))) {
            *hungUp = true;
            return 0;
        }
        if (errno == EINTR)
            continue;
        break;  // EAGAIN: nothing pending
    }

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!WaitReady(fd, POLLOUT, deadline))
            return -1;
        const ssize_t sent = ::send(fd, request, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == static_cast<ssize_t>(size))
            break;
        if (sent >= 0)
            return -1;  // a record socket sends all or nothing; anything else is not ours
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        *hungUp = PeerGone(errno);
        return -1;
    }
    for (;;) {
        if (!WaitReady(fd, POLLIN, deadline))
            return -1;
        const ssize_t got = ::recv(fd, answer, answerSize, MSG_DONTWAIT);
        if (got > 0)
            return got;
        if (got == 0) {
            *hungUp = true;
            return 0;
        }
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        *hungUp = PeerGone(errno);
        return -1;
    }
}

}  // namespace

bool DeviceNode::SocketWrite(const Report& report)
{
    uint8_t answer[8];
    bool hungUp = false;
    const ssize_t n = Exchange(fd_.Get(), report.data(), report.size(), answer, sizeof answer, timeoutMs_, &hungUp);
    if (hungUp)
        Close();
    return n == 1 && answer[0] == kReportSize;
}

bool DeviceNode::SocketRead(Report* report)
{
    const uint8_t request = kReadRequest;
    uint8_t answer[8];
    bool hungUp = false;
    const ssize_t n = Exchange(fd_.Get(), &request, 1, answer, sizeof answer, timeoutMs_, &hungUp);
    if (hungUp)
        Close();
    if (n != static_cast<ssize_t>(kReportSize))
        return false;
    std::memcpy(report->data(), answer, kReportSize);
    return true;
}

// ---- character device node -----------------------------------------------------------------

bool DeviceNode::DeviceWrite(const Report& report)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    for (;;) {
        if (!WaitReady(fd_.Get(), POLLOUT, deadline))
            return false;
        const ssize_t n = ::write(fd_.Get(), report.data(), report.size());
        if (n >= 0)
            return n == static_cast<ssize_t>(report.size());
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
    }
}

bool DeviceNode::DeviceRead(Report* report)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    Report got{};
    for (;;) {
        if (!WaitReady(fd_.Get(), POLLIN, deadline))
            return false;
        const ssize_t n = ::read(fd_.Get(), got.data(), got.size());
        if (n >= 0) {
            if (n != static_cast<ssize_t>(got.size()))
                return false;
            *report = got;
            return true;
        }
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
    }
}

}  // namespace zoraz::device
