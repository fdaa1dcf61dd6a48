// zorazctl status: reads the robot's status once and prints it decoded.
#include <cstdio>

#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/robot_status.h"
#include "tools/zorazctl/session.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl status\n"
    "\n"
    "Reads the robot's status once and prints it: mode (number and name), video channel,\n"
    "control channel (\"none\" when the robot reports none), arm lock, whether the robot is\n"
    "active, and whether the read failed.\n";

}  // namespace

int RunStatus(const Arguments& args)
{
    // The status subcommand takes no positional arguments.
    if (!args.Positional().empty())
        return UsageError("status", "unexpected argument '" + args.Positional().front() + "'");

    KernelSession session;
    if (int code = session.OpenRobot(); code != kExitOk)
        return code;
    // The read's result is kept, but the status is printed either way so the failed-read field
    // shows; only then does the command exit with kExitLinkLost.
    const bool read = session.ReadStatus();
    std::fputs(FormatStatus(session.Status()).c_str(), stdout);
    if (!read)
        return Fail(kExitLinkLost, "The robot did not answer the status read.");
    return kExitOk;
}

// The subcommand's row in main.cpp's table.
extern const Command kStatusCommand;
// The status subcommand takes no options.
const Command kStatusCommand{"status", "print the robot's decoded status",
                             kHelp, {}, RunStatus};

}  // namespace zorazctl
