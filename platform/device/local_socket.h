// Unix-domain sockets by path, for the robot's node and the simulator's control socket. Paths
// longer than a socket address can hold are reached through their folder's descriptor, so a
// deep device root still works.
#pragma once

#include <string>

#include "platform/files/unique_fd.h"

namespace zoraz::device {

// Connects a new socket of `type` (SOCK_SEQPACKET, SOCK_STREAM; close-on-exec is added) to
// `path`. An invalid descriptor on failure, with `error` (may be null) naming the path and cause.
UniqueFd ConnectLocalSocket(const std::string& path, int type, std::string* error);

// Creates a socket of `type` bound to `path` and listening. The path must not exist. An
// invalid descriptor on failure, with `error` (may be null) naming the path and cause.
UniqueFd ListenLocalSocket(const std::string& path, int type, int backlog, std::string* error);

}  // namespace zoraz::device
