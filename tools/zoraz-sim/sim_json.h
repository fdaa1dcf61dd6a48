// The simulator's state and command log as one-line JSON, for its control socket.
#pragma once

#include <string>

#include "tools/zoraz-sim/robot_model.h"

namespace zoraz::sim {

std::string StateJson(const RobotModel& model, int connections);
std::string LogJson(const RobotModel& model);

}  // namespace zoraz::sim
