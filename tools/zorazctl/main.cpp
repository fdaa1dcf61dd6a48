// zorazctl: drives the robot from a terminal through the same kernel and modules as the main
// program. Each subcommand lives in its own cmd_*.cpp (its help, options and code, see
// command.h); this file holds the table of them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "tools/common/command_line.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"

namespace zorazctl {

extern const Command kStatusCommand, kExecCommand, kRunCommand, kPowerCommand, kTimersCommand, kSayCommand,
    kPillsCommand, kAppointmentsCommand, kDevicesCommand, kCaptureCommand, kTimeLapseCommand, kWatchCommand;

namespace {

// One row per subcommand, in the order the overview lists them.
const Command* const kCommands[] = {
    &kStatusCommand,
    &kExecCommand,
    &kRunCommand,
    &kPowerCommand,
    &kTimersCommand,
    &kSayCommand,
    &kPillsCommand,
    &kAppointmentsCommand,
    &kDevicesCommand,
    &kCaptureCommand,
    &kTimeLapseCommand,
    &kWatchCommand,
};

int Overview(FILE* out)
{
    std::fputs("Usage: zorazctl COMMAND [ARGUMENTS]\n"
               "       zorazctl COMMAND --help\n"
               "       zorazctl --version\n"
               "\n"
               "Drives the robot without the control window, through the installed kernel and\n"
               "modules (the registry at $ZORAZ_REGISTRY_DIR, the robot under $ZORAZ_DEVICE_ROOT).\n"
               "\n"
               "Commands:\n",
               out);
    for (const Command* c : kCommands)
        std::fprintf(out, "  %-12s %s\n", c->name, c->summary);
    std::fputs("\n", out);
    std::fputs(kExitCodeHelp, out);
    return out == stdout ? kExitOk : kExitUsage;
}

const Command* FindCommand(const std::string& name)
{
    for (const Command* c : kCommands) {
        if (name == c->name)
            return c;
    }
    return nullptr;
}

// Modules keep their timers and queued calls on this thread's event loop, as in the main
// program. zorazctl never shows a window, so it runs on the offscreen platform unless told
// otherwise: a display that is set but unreachable (a stale DISPLAY over ssh) cannot stop it.
void UseOffscreenPlatform()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0')
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace
}  // namespace zorazctl

int main(int argc, char** argv)
{
    using namespace zorazctl;
    // zorazctl's own options come before the command's name; everything after it is the
    // command's.
    QCommandLineParser parser;
    zoraz::tools::PrepareParser(parser);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (const zoraz::tools::CommandLineError error = zoraz::tools::ParseCommandLine(parser, all)) {
        std::fprintf(stderr, "zorazctl: %s\n\n", error.Message().c_str());
        return Overview(stderr);
    }
    if (parser.isSet(QStringLiteral("version")))
        return PrintHelp((VersionLine() + "\n").c_str());
    const std::vector<std::string> args = zoraz::tools::PositionalArguments(parser);
    if (parser.isSet(QStringLiteral("help")))
        return Overview(stdout);
    if (args.empty())
        return Overview(stderr);
    if (args.front() == "help") {
        if (args.size() > 1) {
            if (const Command* c = FindCommand(args[1]))
                return RunCommand(*c, {"--help"});
        }
        return Overview(stdout);
    }
    const Command* command = FindCommand(args.front());
    if (command == nullptr) {
        std::fprintf(stderr, "zorazctl: unknown command '%s'\n\n", args.front().c_str());
        return Overview(stderr);
    }

    // A Qt Gui application, never a Widgets one: modules draw into pictures (the time-lapse
    // stamp's text needs the font database) but nothing here shows a window.
    UseOffscreenPlatform();
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return RunCommand(*command, std::vector<std::string>(args.begin() + 1, args.end()));
}
