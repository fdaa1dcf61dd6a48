// zoraz-sim: the simulated robot, served on the robot's device node.
#include <cstdio>
#include <string>

#include "tools/zoraz-sim/sim_options.h"
#include "tools/zoraz-sim/sim_server.h"

// Exit status 2 for a bad command line, 0 after help or version. Help is checked first, so it wins
// when both are given; otherwise RunSimulator's result is the exit status.
int main(int argc, char** argv)
{
    zoraz::sim::SimOptions options;
    std::string error;
    if (!zoraz::sim::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "zoraz-sim: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(zoraz::sim::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", zoraz::sim::VersionLine().c_str());
        return 0;
    }
    return zoraz::sim::RunSimulator(options);
}
