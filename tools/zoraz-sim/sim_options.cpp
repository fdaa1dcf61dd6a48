// Parsing zoraz-sim's options (with QCommandLineParser, as every tool of the tree); the help
// text that documents the simulated robot.
#include "tools/zoraz-sim/sim_options.h"

#include <cerrno>
#include <cstdlib>

#include "tools/common/command_line.h"

namespace zoraz::sim {
namespace {

// Digits only and at most nine of them, so the value is at most 999999999 and strtoll cannot
// overflow. Signs, blanks and "" are refused: "2500" gives 2500, while "-5" and "1234567890" fail.
// Zero is taken, and a confirmMs of 0 makes ApplySetting confirm at once.
bool ParseMs(const std::string& text, int64_t* out)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *out = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

// One directory entry: not empty, at most 64 bytes, no '/'. A leading dot rules out "." and ".."
// as well as hidden names.
bool ValidName(const std::string& name)
{
    return !name.empty() && name.size() <= 64 && name[0] != '.' && name.find('/') == std::string::npos;
}

}  // namespace

// Command-line errors are reported before anything else. Help and version are read before
// positional arguments are checked, so a stray argument fails even with --help. Every option value
// below is checked too, so a bad one also ends with an error rather than the help text.
bool ParseOptions(int argc, char** argv, SimOptions* options, std::string* error)
{
    QCommandLineParser parser;
    zoraz::tools::PrepareParser(parser);
    // Each option takes a value and has an empty description.
    for (const char* name : {"device-root", "name", "control", "state", "init-ms", "confirm-ms", "fault"})
        parser.addOption(QCommandLineOption(QString::fromUtf8(name), QString(), QStringLiteral("value")));
    // argv[0], the program name, is skipped.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const zoraz::tools::CommandLineError refused = zoraz::tools::ParseCommandLine(parser, args)) {
        *error = refused.Message() + " (see --help)";
        return false;
    }
    options->help = parser.isSet(QStringLiteral("help"));
    options->version = parser.isSet(QStringLiteral("version"));
    if (const std::vector<std::string> extra = zoraz::tools::PositionalArguments(parser); !extra.empty()) {
        *error = "unknown argument '" + extra.front() + "' (see --help)";
        return false;
    }
    // Every value is checked, the last one of a repeated option counts (faults add up).
    for (const std::string& value : zoraz::tools::OptionValues(parser, "device-root")) {
        // An empty folder is refused; the last non-empty one given is kept.
        if (value.empty()) {
            *error = "--device-root needs a folder";
            return false;
        }
        options->deviceRoot = value;
    }
    // A name failing ValidName stops parsing, even when a later one would pass.
    for (const std::string& value : zoraz::tools::OptionValues(parser, "name")) {
        if (!ValidName(value)) {
            *error = "--name: '" + value + "' is not a usable entry name (no '/', not starting with '.')";
            return false;
        }
        options->name = value;
    }
    // Any value is taken, an empty one too, which per SimOptions means no control socket.
    for (const std::string& value : zoraz::tools::OptionValues(parser, "control"))
        options->controlPath = value;
    for (const std::string& value : zoraz::tools::OptionValues(parser, "state")) {
        std::optional<RobotState> state = StateFromName(value);
        // Initialising and MonitorAlt are refused as starting states, though set-state on the
        // control socket can reach Initialising.
        if (!state || *state == RobotState::MonitorAlt || *state == RobotState::Initialising) {
            *error = "--state: unknown state '" + value + "' (off, standby, monitor, remote, auto, sentry, greet)";
            return false;
        }
        options->state = *state;
    }
    // Both timing options share one loop; the option name picks the field written. The last valid
    // value of each counts.
    for (const char* name : {"init-ms", "confirm-ms"}) {
        for (const std::string& value : zoraz::tools::OptionValues(parser, name)) {
            int64_t ms = 0;
            if (!ParseMs(value, &ms)) {
                *error = std::string("--") + name + ": '" + value + "' is not a number of milliseconds";
                return false;
            }
            (name == std::string("init-ms") ? options->timing.initMs : options->timing.confirmMs) = ms;
        }
    }
    // Faults add up, duplicates included; one unknown name fails the whole command line.
    for (const std::string& value : zoraz::tools::OptionValues(parser, "fault")) {
        std::optional<Fault> fault = FaultFromName(value);
        if (!fault) {
            *error = "--fault: unknown fault '" + value +
                     "' (link-lost, silent, stuck-init, refuse-settings, short-write)";
            return false;
        }
        options->faults.push_back(*fault);
    }
    return true;
}

std::string VersionLine() { return zoraz::tools::VersionLine("zoraz-sim"); }

// The text documents RobotModel's states, status bits and faults, and the control commands. It
// must change along with robot_model.cpp and control_commands.cpp.
std::string HelpText()
{
    return R"(Usage: zoraz-sim [options]

A simulated robot: serves the robot's device node so the robot link (and so zoraz, zorazctl and
the tests) can drive it without hardware. It prints every command report it receives, e.g.
  03 00 00 00  Move forward, normal speed
and every change of its state.

Options:
  --device-root DIR  device root (default: $ZORAZ_DEVICE_ROOT, else $XDG_RUNTIME_DIR/zoraz/devices,
                     else /tmp/zoraz-<uid>/devices)
  --name NAME        interface name (default sim0); the node is
                     DIR/{6427A340-DEE1-40C8-A119-3AB8BC9F9D58}/NAME/ZORAZ, removed again on exit
                     (SIGINT, SIGTERM, "quit"). The robot link opens the first name in byte order.
  --control PATH     a control socket (Unix stream, one command per line, one line of reply)
  --state STATE      starting state: off, standby (default), monitor, remote, auto, sentry, greet
  --init-ms N        initialisation time after power on (default 2000)
  --confirm-ms N     delay before a mode, channel or arm lock change shows (default 200)
  --fault NAME       start with a fault on (repeatable; names below)
  --help             this text
  --version          the version

The robot:
  off           main power off: the status has the robot-active bit clear (no mode) but still
                reports the control channel. "Power on" wakes it.
  standby       asleep: mode code 14. "Power on" starts it.
  initialising  code 13 for --init-ms after "Power on", then Monitor (code 2). Repeated
                "Power on" does not restart it. "Power off" gives standby from any state.
  modes         Remote 1, Monitor 2, Auto 3, Sentry 4, Greet 5, Standby 14; code 10 is taken and
                reported as it is (a Monitor variant). A mode command is taken in standby and in
                every mode, ignored when off or initialising, and shows after --confirm-ms.
  channels      video channel 0-1 and control channel 0-2 (wire values 1-3), and the arm lock
                (10 00 engages, 10 01 releases): show after --confirm-ms; ignored when off.
  motion        walking (command 03), the four motors (04: left arm, right arm, head, body),
                the hands (05), light (11, steps 0-3), speaker (15: 01 off, 10-50 settings 1-5)
                and video transmitter (13: 00 on, 01 off) act only while the robot is on (a
                mode other than off, standby, initialising). Powering down stops walking and
                motors. Values without a meaning are logged as "invalid" and change nothing.
  status        byte 0: 0. Byte 1: mode code, light level in bits 4-5. Byte 2: control channel
                + 1 in bits 0-1 (0 = none), video channel bit 4, arm lock bit 5, robot active
                bit 6. Byte 3: 0.

Faults (--fault NAME, or "fault NAME on|off" on the control socket):
  link-lost        no radio link: status 00 00 00 00 (robot-active clear, no control channel);
                   commands are taken but do nothing
  silent           no answer at all: transfers time out at the host; commands do nothing
  stuck-init       initialisation never ends while on
  refuse-settings  mode, channel and arm lock commands are refused (never confirmed)
  short-write      each command report is taken only 2 of 4 bytes, and does nothing

Node protocol (SOCK_SEQPACKET): a 4-byte command report is answered with one byte, the number of
bytes taken (4); a 1-byte read request is answered with the 4-byte status report.

Control commands:
  state                       JSON: state, channels, arm lock, motors, hands, light, speaker,
                              video, faults, current status bytes, read counts
  log                         JSON: {"commands":[{"seq","bytes","meaning","outcome","at_ms"}]}
                              outcome: done, ignored, refused, invalid, dropped, short
  clear-log                   empties the log
  fault NAME on|off           switches a fault
  set-state STATE             jumps to a state (also initialising)
  set-status XX XX XX XX|off  answers every read with these bytes, or stops doing so
  quit                        ends the simulator
Replies: "ok", a JSON line, or "error: ...".
)";
}

}  // namespace zoraz::sim
