// zorazctl power: switches the robot on, waiting as the main program's start-up does (without
// its questions), or off, waiting for the robot to report standby.
#include <chrono>
#include <cstdio>

#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/robot_status.h"
#include "tools/zorazctl/session.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl power on|off [--timeout SECONDS]\n"
    "\n"
    "on   Sends power on and waits as the control window does at start-up: while the robot\n"
    "     reports initialising it sends power on again, waits 300 ms and reads the status\n"
    "     every 100 ms (\"Initializing Zoraz. Retry N\" after each 100 reads); while no robot\n"
    "     answers it reads the status every 100 ms. Where the window would ask \"Wait?\" it\n"
    "     goes on waiting until the timeout; then it sends power off, as answering No does.\n"
    "off  Sends power off and reads the status every 100 ms until the robot reports standby.\n"
    "\n"
    "--timeout SECONDS  how long to wait for the robot (default 30).\n";

constexpr Option kOptions[] = {
    {"timeout", "SECONDS", "--timeout needs a number of seconds"},
};

// Used when --timeout is not given.
constexpr int kDefaultTimeoutMs = 30000;

using Clock = std::chrono::steady_clock;

// The end time is fixed when the Deadline is built; Passed compares it with the steady clock.
class Deadline {
public:
    explicit Deadline(int milliseconds) : end_(Clock::now() + std::chrono::milliseconds(milliseconds)) {}
    bool Passed() const { return Clock::now() >= end_; }

private:
    Clock::time_point end_;
};

// Reads the status every 100 ms, at most `rounds` times, until `done` holds or the deadline
// passes.
template <class Done>
void PollStatus(KernelSession& session, int rounds, const Deadline& deadline, Done done)
{
    // Each round sleeps before it reads, so the first read comes 100 ms after the call. A deadline
    // that has already passed gives zero rounds, and `rounds` caps one call at about rounds × 100
    // ms.
    for (int i = 0; i < rounds && !deadline.Passed(); ++i) {
        Pause(100);
        session.ReadStatus();
        if (done(session.Status().mode))
            return;
    }
}

// Sends power off without checking the result. A failing status read is reported as a lost link;
// otherwise the last mode is reported as a timeout, e.g. 30000 ms prints as "30.0 s".
int GiveUp(KernelSession& session, int timeoutMs)
{
    session.Device()->SetPower(0);
    const ZORAZ_STATUS& s = session.Status();
    if (s.readFailed) {
        return Fail(kExitLinkLost, "The robot does not answer (its status reads fail); sent power off.");
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", timeoutMs / 1000.0);
    return Fail(kExitTimeout, "Zoraz Not Yet Available: still " + std::string(ModeName(s.mode)) +
                                  " (mode " + std::to_string(s.mode) + ") after " + seconds +
                                  " s; sent power off.");
}

// Works through two phases on one shared deadline: while the robot reports initialising, then
// while no robot answers. The status is printed only when neither applies any longer.
int PowerOn(KernelSession& session, int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    IZorazDevice* device = session.Device();
    ZORAZ_STATUS& status = session.Status();
    device->SetPower(1);
    session.ReadStatus();

    int retry = 0;
    // Each round sends power on again, waits 300 ms, then reads up to 100 times (about 10 s). A
    // retry line is printed whenever the robot is still initialising, and it gives up only once
    // the deadline has passed.
    while (status.mode == ZORAZ_MODE_INITIALIZING) {
        device->SetPower(1);
        Pause(300);
        PollStatus(session, 100, deadline, [](LONG mode) { return mode != ZORAZ_MODE_INITIALIZING; });
        if (status.mode == ZORAZ_MODE_INITIALIZING) {
            std::printf("Initializing Zoraz. Retry %d\n", ++retry);
            std::fflush(stdout);
            if (deadline.Passed())
                return GiveUp(session, timeoutMs);
        }
    }
    // Reads up to 150 times per round. It keeps looping until some mode other than none is
    // reported or the deadline passes, so a robot that answers late still counts as a success.
    while (status.mode == ZORAZ_MODE_NONE) {
        PollStatus(session, 150, deadline, [](LONG mode) { return mode != ZORAZ_MODE_NONE; });
        if (status.mode == ZORAZ_MODE_NONE && deadline.Passed())
            return GiveUp(session, timeoutMs);
    }
    std::fputs(FormatStatus(status).c_str(), stdout);
    return kExitOk;
}

int PowerOff(KernelSession& session, int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    // If the power-off command itself fails, it returns at once without waiting.
    if (FAILED(session.Device()->SetPower(0)))
        return Fail(kExitLinkLost, "The robot did not take the power-off command.");
    // The first status read is made at once; only when it fails or does not show standby is the
    // status read again every 100 ms until the deadline.
    if (!session.ReadStatus() || session.Status().mode != ZORAZ_MODE_STANDBY) {
        while (!deadline.Passed()) {
            Pause(100);
            if (session.ReadStatus() && session.Status().mode == ZORAZ_MODE_STANDBY)
                break;
        }
    }
    const ZORAZ_STATUS& s = session.Status();
    std::fputs(FormatStatus(s).c_str(), stdout);
    // A failing read is checked before the mode, so a dead link is reported as lost rather than as
    // a timeout.
    if (s.readFailed)
        return Fail(kExitLinkLost, "The robot does not answer (its status reads fail).");
    if (s.mode != ZORAZ_MODE_STANDBY)
        return Fail(kExitTimeout, "The robot did not report standby in time.");
    return kExitOk;
}

}  // namespace

int RunPower(const Arguments& args)
{
    std::string state;
    int timeoutMs = kDefaultTimeoutMs;
    // No lower bound is checked here, so a timeout of 0 is used as given and the first wait gives
    // up at once.
    if (args.Has("timeout")) {
        const std::string value = args.Value("timeout");
        if (!ParseSeconds(value, &timeoutMs))
            return UsageError("power", "'" + value + "' is not a number of seconds");
    }
    for (const std::string& arg : args.Positional()) {
        // Exactly one of "on" or "off" is taken; a second one, even the same word, is an
        // unexpected argument.
        if ((arg == "on" || arg == "off") && state.empty()) {
            state = arg;
        } else {
            return UsageError("power", "unexpected argument '" + arg + "'");
        }
    }
    if (state.empty())
        return UsageError("power", "say 'on' or 'off'");

    KernelSession session;
    if (int code = session.OpenRobot(); code != kExitOk)
        return code;
    // The robot is opened before either path runs, and its failure code is returned unchanged.
    return state == "on" ? PowerOn(session, timeoutMs) : PowerOff(session, timeoutMs);
}

// The subcommand's row in main.cpp's table.
extern const Command kPowerCommand;
const Command kPowerCommand{"power", "switch the robot on (waiting until it is ready) or off",
                            kHelp, kOptions, RunPower};

}  // namespace zorazctl
