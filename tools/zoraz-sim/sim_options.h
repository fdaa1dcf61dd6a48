// zoraz-sim's command line and help text.
#pragma once

#include <string>
#include <vector>

#include "tools/zoraz-sim/robot_model.h"

namespace zoraz::sim {

struct SimOptions {
    std::string deviceRoot;  // empty: the usual device root
    std::string name = "sim0";
    std::string controlPath;  // empty: no control socket
    RobotState state = RobotState::Standby;
    Timing timing;
    std::vector<Fault> faults;
    bool help = false;
    bool version = false;
};

// False with a one-line `error` for a bad command line.
bool ParseOptions(int argc, char** argv, SimOptions* options, std::string* error);

std::string HelpText();

// "zoraz-sim 1.0.0".
std::string VersionLine();

}  // namespace zoraz::sim
