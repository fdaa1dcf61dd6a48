// zorazctl: drives the robot from a terminal through the same kernel and modules as the main
// program. Each subcommand lives in its own cmd_*.cpp; this file holds the table of them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"

namespace zorazctl {

int RunStatus(const std::vector<std::string>& args);
int RunExec(const std::vector<std::string>& args);
int RunRun(const std::vector<std::string>& args);
int RunPower(const std::vector<std::string>& args);
int RunPills(const std::vector<std::string>& args);
int RunAppointments(const std::vector<std::string>& args);
int RunDevices(const std::vector<std::string>& args);
int RunCapture(const std::vector<std::string>& args);
int RunTimeLapse(const std::vector<std::string>& args);
int RunTimers(const std::vector<std::string>& args);
int RunSay(const std::vector<std::string>& args);

namespace {

// One row per subcommand, in the order the overview lists them.
constexpr Command kCommands[] = {
    {"status", "print the robot's decoded status", RunStatus},
    {"exec", "interpret one script command line (\"move legs north\")", RunExec},
    {"run", "run a robot script file (.rbt), printing each line", RunRun},
    {"power", "switch the robot on (waiting until it is ready) or off", RunPower},
    {"timers", "list the timer module's timers with next expiry, period, limit and references", RunTimers},
    {"say", "speak a text through the text-to-speech module and wait until it is done", RunSay},
    {"pills", "list the medication reminder's pills with their timers", RunPills},
    {"appointments", "list the appointments reminder's appointments with their timers", RunAppointments},
    {"devices", "list the cameras, microphones and compressors the video module can use", RunDevices},
    {"capture", "record the camera for N seconds into an AVI file", RunCapture},
    {"timelapse", "take a numbered picture from the camera every N seconds into a folder", RunTimeLapse},
};

int Overview(FILE* out)
{
    std::fputs("Usage: zorazctl COMMAND [ARGUMENTS]\n"
               "       zorazctl COMMAND --help\n"
               "\n"
               "Drives the robot without the control window, through the installed kernel and\n"
               "modules (the registry at $ZORAZ_REGISTRY_DIR, the robot under $ZORAZ_DEVICE_ROOT).\n"
               "\n"
               "Commands:\n",
               out);
    for (const Command& c : kCommands)
        std::fprintf(out, "  %-12s %s\n", c.name, c.summary);
    std::fputs("\n", out);
    std::fputs(kExitCodeHelp, out);
    return out == stdout ? kExitOk : kExitUsage;
}

const Command* FindCommand(const std::string& name)
{
    for (const Command& c : kCommands) {
        if (name == c.name)
            return &c;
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
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Overview(stderr);
    if (args.front() == "--help" || args.front() == "-h" || args.front() == "help") {
        if (args.front() == "help" && args.size() > 1) {
            if (const Command* c = FindCommand(args[1]))
                return c->run({"--help"});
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
    return command->run(std::vector<std::string>(args.begin() + 1, args.end()));
}
