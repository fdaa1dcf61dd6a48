// The command-line tools parse their options the same way: --version, -h/--help, the
// "--name=value" spelling, and an error that names the option a person typed, with each tool's
// own exit status for a bad command line.
#include <gtest/gtest.h>

#include "tests/script/run_program.h"
#include "tests/support/test_env.h"

namespace {

using zoraz::test::ProgramResult;
using zoraz::test::RunProgram;

// One row of the table: a display name, the program to run, its arguments, the expected exit
// status, and a text fragment that must appear on stdout or stderr, as onStdout picks.
struct ToolCase {
    const char* name;
    const char* tool;
    std::vector<std::string> args;
    int exitCode;
    const char* says;   // expected in the output
    bool onStdout;      // where it is said
};

// Lets gtest show a failing parameter by its name rather than as a dump of the struct's bytes.
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class ToolOptions : public ::testing::TestWithParam<ToolCase> {
protected:
    // Each case runs with its own test environment, created with the fixture and torn down after
    // it.
    zoraz::test::TestEnvironment env_;
};

TEST_P(ToolOptions, AnswerAsDocumented)
{
    const ToolCase& c = GetParam();
    const ProgramResult r = RunProgram(c.tool, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    // Only a substring is checked, so "zorazctl 1." matches any version line that starts with 1.
    EXPECT_NE((c.onStdout ? r.out : r.err).find(c.says), std::string::npos) << r.out << r.err;
}

// zorazctl refuses a bad command line with 64, while zoraz-sim and zoraz-register use 2; help and
// version go to stdout with 0. "CtlHelpWinsOverABadOption" expects --help to be answered even
// after an unknown option, and "CtlOptionWithValueAttached" shows "--seconds=0" getting past
// parsing to the command's own check. The last argument names each instance after its name field,
// so these names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolOptions,
    ::testing::Values(
        ToolCase{"CtlVersion", "zorazctl", {"--version"}, 0, "zorazctl 1.", true},
        ToolCase{"CtlCommandVersion", "zorazctl", {"status", "--version"}, 0, "zorazctl 1.", true},
        ToolCase{"CtlShortHelp", "zorazctl", {"power", "-h"}, 0, "Usage: zorazctl power", true},
        ToolCase{"CtlHelpWinsOverABadOption", "zorazctl", {"run", "--fast", "--help"}, 0, "Usage: zorazctl run",
                 true},
        ToolCase{"CtlUnknownTopLevelOption", "zorazctl", {"--fast"}, 64, "unknown option '--fast'", false},
        ToolCase{"CtlUnknownSingleDashOption", "zorazctl", {"run", "-fast", "a.rbt"}, 64,
                 "zorazctl run: unknown option '-fast'", false},
        ToolCase{"CtlOptionWithValueAttached", "zorazctl", {"capture", "--seconds=0", "x.avi"}, 64,
                 "--seconds needs a positive number of seconds", false},
        ToolCase{"CtlMissingValue", "zorazctl", {"capture", "x.avi", "--seconds"}, 64,
                 "--seconds needs a positive number of seconds", false},
        ToolCase{"CtlOptionOfAnotherCommand", "zorazctl", {"status", "--timeout", "5"}, 64,
                 "zorazctl status: unknown option '--timeout'", false},
        ToolCase{"SimVersion", "zoraz-sim", {"--version"}, 0, "zoraz-sim 1.", true},
        ToolCase{"SimHelp", "zoraz-sim", {"-h"}, 0, "Usage: zoraz-sim", true},
        ToolCase{"SimUnknownOption", "zoraz-sim", {"--frobnicate"}, 2, "unknown option '--frobnicate'", false},
        ToolCase{"SimMissingValue", "zoraz-sim", {"--state"}, 2, "--state needs a value", false},
        ToolCase{"SimValueAttached", "zoraz-sim", {"--state=flying"}, 2, "unknown state 'flying'", false},
        ToolCase{"SimStrayArgument", "zoraz-sim", {"remote"}, 2, "unknown argument 'remote'", false},
        ToolCase{"RegisterVersion", "zoraz-register", {"--version"}, 0, "zoraz-register 1.", true},
        ToolCase{"RegisterHelp", "zoraz-register", {"--help"}, 0, "Usage: zoraz-register", true},
        ToolCase{"RegisterUnknownOption", "zoraz-register", {"--bogus", "x.so"}, 2, "unknown option '--bogus'",
                 false},
        ToolCase{"RegisterMissingFolder", "zoraz-register", {"--install-folder"}, 2, "--install-folder needs a value",
                 false}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

}  // namespace
