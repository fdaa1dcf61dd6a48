// SimServer: the simulator's one poll loop. Serves the robot node (SOCK_SEQPACKET) and the
// control socket, feeds the RobotModel, prints what happens, and removes its node on the way
// out whatever the reason.
#pragma once

#include "tools/zoraz-sim/sim_options.h"

namespace zoraz::sim {

// Runs until SIGINT, SIGTERM, SIGHUP or "quit"; returns the process exit status (0, or 1 when
// the node or control socket cannot be set up).
int RunSimulator(const SimOptions& options);

}  // namespace zoraz::sim
