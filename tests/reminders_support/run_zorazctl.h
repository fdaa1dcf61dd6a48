// Running the built zorazctl from a reminder test, in the test's environment.
#pragma once

#include <string>
#include <vector>

namespace remindertest {

struct CommandResult {
    int exitCode = -1;  // -1 when it crashed or did not end within the limit
    std::string out;
    std::string err;
};

CommandResult RunZorazctl(const std::vector<std::string>& args);

}  // namespace remindertest
