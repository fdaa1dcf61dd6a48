// zorazctl's exit statuses: one per kind of outcome, so scripts can tell them apart.
#pragma once

namespace zorazctl {

enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,           // the request was refused or failed for another reason
    kExitSyntax = 2,           // a command or script line was not understood
    kExitUsage = 64,           // bad arguments
    kExitNotAScript = 65,      // the script file holds nothing to run
    kExitNoInput = 66,         // the script file cannot be read
    kExitNoRobot = 69,         // no robot found, or its node could not be opened
    kExitLinkLost = 74,        // the robot stopped answering (a status read failed)
    kExitTimeout = 75,         // the robot did not reach the state asked for in time
    kExitNotRegistered = 78,   // the kernel or the control module is not registered or loadable
};

// The table above as text, for the help pages.
inline constexpr const char* kExitCodeHelp =
    "Exit status:\n"
    "   0  success\n"
    "   1  the request failed\n"
    "   2  a command or script line was not understood (\"Command Error!!!\")\n"
    "  64  bad arguments\n"
    "  65  the script file holds nothing to run\n"
    "  66  the script file cannot be read\n"
    "  69  no robot found, or its device node could not be opened\n"
    "  74  the robot stopped answering (a status read failed)\n"
    "  75  the robot did not reach the state asked for in time\n"
    "  78  the kernel or the control module is not registered or cannot be loaded\n";

}  // namespace zorazctl
