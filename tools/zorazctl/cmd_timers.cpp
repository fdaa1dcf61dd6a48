// zorazctl timers: lists the timer module's timers with their next expiry, period, limit and
// references.
#include <cstdio>

#include "interfaces/timer.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/reminder_listing.h"
#include "tools/zorazctl/session.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl timers\n"
    "\n"
    "Loads the timer module and lists whether expiries are enabled and every timer: id, next\n"
    "expiry (local time), period, how many recurrences are left of its limit, and how many\n"
    "holders (the pills and appointments that use it) it has.\n"
    "\n"
    "The module saves its list when it is unloaded, as it does in the program: run this while\n"
    "the program itself is not running.\n";

}  // namespace

int RunTimers(const Arguments& args)
{
    // The timers subcommand takes no positional arguments.
    if (!args.Positional().empty())
        return UsageError("timers", "unexpected argument '" + args.Positional().front() + "'");

    KernelSession session;
    if (int code = session.LoadModule(CLSID_Timer, "The timer module"); code != kExitOk)
        return code;
    ComPtr<IZorazTimer> timer;
    // The result is not checked here; a null timer pointer is caught by the test below.
    session.Kernel()->FindModuleInterface(IID_IZorazTimer, timer.PutVoid());
    ComPtr<IEnumZorazTimers> timers;
    ULONG count = 0;
    // The checks short-circuit, so the count and the enumerator are only asked for once the
    // interface was found.
    if (!timer || FAILED(timer->GetTimerCount(&count)) || FAILED(timer->EnumTimers(timers.Put())))
        return Fail(kExitFailed, "The timer module did not hand out its timers.");

    // IsEnabled is taken as enabled only when it returns S_OK; any other result prints "disabled".
    std::printf("%lu %s; expiries %s\n", static_cast<unsigned long>(count), count == 1 ? "timer" : "timers",
                timer->IsEnabled() == S_OK ? "enabled" : "disabled");
    // The record is reused for each fetch and only its id is used; DescribeTimer asks the timer
    // module for the rest.
    TimerRecord r{};
    ULONG fetched = 0;
    // Timers are fetched one at a time until Next returns anything but S_OK, which ends the list.
    while (timers->Next(1, &r, &fetched) == S_OK)
        std::printf("%s\n", DescribeTimer(r.id, timer.Get()).c_str());
    return kExitOk;
}

// The subcommand's row in main.cpp's table.
extern const Command kTimersCommand;
// The timers subcommand takes no options.
const Command kTimersCommand{"timers", "list the timer module's timers with next expiry, period, limit and references",
                             kHelp, {}, RunTimers};

}  // namespace zorazctl
