// The exchange on a robot node that is a socket (served by the simulator or a USB bridge).
//
// Every message is one SOCK_SEQPACKET record:
//   host -> node  4 bytes   a command report; the node answers 1 byte: how many of the 4 bytes
//                           it took (4 when the report went through; fewer is a short write)
//   host -> node  1 byte    kReadRequest; the node answers one 4-byte status report
// A node that does not answer within the host's time limit has failed that transfer. A
// character-device node needs none of this: one write() is one command report and one read()
// one status report, as its driver defines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zoraz::device {

inline constexpr size_t kReportSize = 4;
inline constexpr uint8_t kReadRequest = 0x3F;  // '?'

}  // namespace zoraz::device
