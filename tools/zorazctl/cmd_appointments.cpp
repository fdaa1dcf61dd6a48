// zorazctl appointments: lists the appointments reminder's appointments with their timers.
#include <cstdio>
#include <string>

#include "interfaces/appointment.h"
#include "interfaces/timer.h"
#include "platform/com/taskmem.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/reminder_listing.h"
#include "tools/zorazctl/session.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl appointments\n"
    "\n"
    "Loads the appointments reminder (which loads the timer and speech modules) and lists its\n"
    "settings and every appointment: id, description, the timer whose expiry is its time (with\n"
    "next expiry, period, limit and references) and how long in advance it is announced.\n"
    "\n"
    "The module saves its list when it is unloaded, as it does in the program: run this while\n"
    "the program itself is not running.\n";

}  // namespace

int RunAppointments(const Arguments& args)
{
    // The command takes no positional arguments.
    if (!args.Positional().empty())
        return UsageError("appointments", "unexpected argument '" + args.Positional().front() + "'");

    KernelSession session;
    // Any non-OK code from loading the module is returned unchanged as the exit status.
    if (int code = session.LoadModule(CLSID_Appointments, "The appointments reminder"); code != kExitOk)
        return code;
    ComPtr<IAppointmentReminder> book;
    ComPtr<IZorazTimer> timer;
    // The results are not checked here: `book` is checked below, while `timer` may stay null and
    // is passed to DescribeTimer as it is.
    session.Kernel()->FindModuleInterface(IID_IAppointmentReminder, book.PutVoid());
    session.Kernel()->FindModuleInterface(IID_IZorazTimer, timer.PutVoid());
    ComPtr<IEnumZorazReminders> list;
    ULONG count = 0;
    // The count and the enumerator are both required; any failure ends with kExitFailed.
    if (!book || FAILED(book->GetAppointmentCount(&count)) || FAILED(book->EnumAppointments(list.Put())))
        return Fail(kExitFailed, "The appointments reminder did not hand out its appointments.");

    // Zeroed so the path prints as empty if GetDataFile writes nothing.
    char path[kZorazPathSize] = {};
    book->GetDataFile(path);
    // The singular is used only for exactly 1, so an empty list prints "0 appointments".
    std::printf("%lu %s; old ones %s; data file %s\n", static_cast<unsigned long>(count),
                count == 1 ? "appointment" : "appointments",
                book->IsRemoveOld() == S_OK ? "removed" : "kept", path);

    AppointmentRecord r{};
    ULONG fetched = 0;
    // Fetches one record per call and stops at the first result other than S_OK.
    while (list->Next(1, &r, &fetched) == S_OK) {
        std::string description = r.description ? "\"" + std::string(r.description) + "\"" : "(no description)";
        std::printf("appointment %lu: %s\n", static_cast<unsigned long>(r.id), description.c_str());
        // A timer id of 0 means no time has been chosen.
        if (r.timeTimer == 0)
            std::printf("  no time chosen\n");
        else
            std::printf("  at %s\n", DescribeTimer(r.timeTimer, timer.Get()).c_str());
        // An advance of 0 is not printed.
        if (r.advance != 0)
            std::printf("  announced %s in advance\n", DescribeSeconds(r.advance).c_str());
        // Each record's description is task memory owned by the caller, freed before `r` is reused
        // by the next fetch.
        CoTaskMemFree(r.description);
    }
    return kExitOk;
}

// The subcommand's row in main.cpp's table.
extern const Command kAppointmentsCommand;
const Command kAppointmentsCommand{"appointments", "list the appointments reminder's appointments with their timers",
                                   kHelp, {}, RunAppointments};

}  // namespace zorazctl
