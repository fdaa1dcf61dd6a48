// DeviceNode: one open robot node (a socket or a character device), written and read one
// 4-byte report at a time, synchronously and with a time limit.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/device/node_protocol.h"
#include "platform/files/unique_fd.h"

namespace zoraz::device {

using Report = std::array<uint8_t, kReportSize>;

// How long one transfer may take before it counts as failed: long enough for a busy machine,
// short enough that a silent robot does not freeze the caller.
inline constexpr int kDefaultTransferTimeoutMs = 500;

class DeviceNode {
public:
    DeviceNode() = default;

    // Opens the node at `path` for reading and writing: a Unix SOCK_SEQPACKET socket is
    // connected, a character device opened. Anything else, or a failure, gives a closed node
    // and `error` (may be null) naming the path and cause.
    static DeviceNode Open(const std::string& path, std::string* error,
                           int timeoutMs = kDefaultTransferTimeoutMs);

    bool IsOpen() const { return fd_.IsValid(); }

    // Writes one command report. True only when the node took all 4 bytes. A closed node fails
    // without any system call.
    bool WriteReport(const Report& report);

    // Reads one status report. True only when exactly 4 bytes came back; `*report` is not
    // changed otherwise.
    bool ReadReport(Report* report);

    // Closes the node; later transfers fail. A node whose peer hung up closes itself.
    void Close() { fd_.Reset(); }

private:
    DeviceNode(UniqueFd fd, bool socket, int timeoutMs)
        : fd_(std::move(fd)), socket_(socket), timeoutMs_(timeoutMs)
    {
    }

    bool SocketWrite(const Report& report);
    bool SocketRead(Report* report);
    bool DeviceWrite(const Report& report);
    bool DeviceRead(Report* report);

    UniqueFd fd_;
    bool socket_ = false;
    int timeoutMs_ = kDefaultTransferTimeoutMs;
};

}  // namespace zoraz::device
