// Running a built program (zorazctl) from a test with a time limit, so a hang fails the test
// instead of stalling the suite.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace zoraz::test {

struct ProgramResult {
    int exitCode = -1;      // -1 when it did not finish in time or crashed
    bool finished = false;  // false when the time limit ended it
    std::string out;
    std::string err;
};

// A built program running in the current environment, with nothing on its standard input.
class ChildProgram {
public:
    ChildProgram(const std::string& name, const std::vector<std::string>& args);
    ~ChildProgram();
    // Waits for the end, killing the program when it takes longer than `timeoutMs`.
    ProgramResult Finish(int timeoutMs = 60000);

private:
    std::unique_ptr<QProcess> process_;
};

// Runs the program to its end (see ChildProgram).
ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& args,
                         int timeoutMs = 60000);

}  // namespace zoraz::test
