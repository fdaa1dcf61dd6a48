// The control socket's commands: one line in, one line of reply out. No I/O here.
#pragma once

#include <string>
#include <vector>

#include "tools/zoraz-sim/robot_model.h"

namespace zoraz::sim {

struct ControlReply {
    std::string text;  // the reply line, without its newline
    bool quit = false;  // the simulator should end
};

ControlReply HandleControlLine(RobotModel& model, const std::string& line, int64_t nowMs, int connections,
                               std::vector<std::string>* changes);

}  // namespace zoraz::sim
