// zorazctl exec: interprets one script command line, as the script window's "Exec Cmd" does.
#include <cstdio>

#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/session.h"
#include "zoraz/script/script_interpreter.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl exec \"LINE\"\n"
    "       zorazctl exec WORD...\n"
    "\n"
    "Interprets one robot script command line, for example\n"
    "  zorazctl exec \"move legs north fast leftarm up\"\n"
    "  zorazctl exec \"mode remote\"\n"
    "  zorazctl exec 'playtoend \"/path/to/chime.wav\"'\n"
    "Several words are joined with spaces into one line. Commands go to the robot as they are\n"
    "read; sounds play on this machine (\"play\" without waiting ends with zorazctl; use\n"
    "\"playtoend\" to hear the whole sound). \"wait\" and \"end\" belong to scripts (zorazctl run).\n"
    "\n"
    "A line that is not understood prints \"Command Error!!!\" and exits with status 2; the\n"
    "items before the error have been sent. When the robot's status read fails the command\n"
    "may not have reached it: exit status 74.\n";

}  // namespace

int RunExec(const Arguments& args)
{
    std::string line;
    for (const std::string& word : args.Positional())
        line += (line.empty() ? "" : " ") + word;
    if (args.Positional().empty())
        return UsageError("exec", "no command line given");

    KernelSession session;
    if (int code = session.OpenRobot(); code != kExitOk)
        return code;
    // The status record as the main program would hold it: read now, so the result tells
    // whether the robot is answering.
    session.ReadStatus();
    zoraz::script::SoundPlayer sound;
    zoraz::script::ScriptInterpreter interpreter(session.Device(), session.Status(), sound);
    const LONG result = interpreter.Interpret(line);
    if (result == zoraz::script::kScriptSyntaxError) {
        std::fprintf(stderr, "%s\n", zoraz::script::kCommandErrorMessage);
        return kExitSyntax;
    }
    if (result != 0)
        return Fail(kExitLinkLost, "The robot's status read failed: the command may not have "
                                   "reached it.");
    return kExitOk;
}

// The subcommand's row in main.cpp's table.
extern const Command kExecCommand;
const Command kExecCommand{"exec", "interpret one script command line (\"move legs north\")",
                           kHelp, {}, RunExec};

}  // namespace zorazctl
