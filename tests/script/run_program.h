// Running a built program (zorazctl, zoraz-sim) from a test with a time limit, so a hang fails
// the test instead of stalling the suite.
#pragma once

#include <string>
#include <vector>

namespace zoraz::test {

struct ProgramResult {
    int exitCode = -1;     // -1 when it did not finish in time or crashed
    bool finished = false; // false when the time limit ended it
    std::string out;
    std::string err;
};

// Runs the built program `name` with `args` in the current environment, feeding nothing on
// its standard input.
ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& args,
                         int timeoutMs = 60000);

}  // namespace zoraz::test
