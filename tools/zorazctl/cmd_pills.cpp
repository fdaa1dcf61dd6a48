// zorazctl pills: lists the medication reminder's pills with the timers at which each is taken.
#include <cstdio>

#include "interfaces/medication.h"
#include "interfaces/timer.h"
#include "platform/com/taskmem.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/reminder_listing.h"
#include "tools/zorazctl/session.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl pills\n"
    "\n"
    "Loads the medication reminder (which loads the timer and speech modules) and lists its\n"
    "settings and every pill: id, name, description and each timer it is taken at, with the\n"
    "timer's next expiry, period, limit and references.\n"
    "\n"
    "The module saves its list when it is unloaded, as it does in the program: run this while\n"
    "the program itself is not running.\n";

// A null text prints as "(none)"; any other text, even an empty one, is printed in quotes.
std::string Quoted(const char* text)
{
    return text ? "\"" + std::string(text) + "\"" : "(none)";
}

}  // namespace

int RunPills(const Arguments& args)
{
    if (!args.Positional().empty())
        return UsageError("pills", "unexpected argument '" + args.Positional().front() + "'");

    KernelSession session;
    if (int code = session.LoadModule(CLSID_Medication, "The medication reminder"); code != kExitOk)
        return code;
    ComPtr<IMedicationReminder> med;
    ComPtr<IZorazTimer> timer;
    session.Kernel()->FindModuleInterface(IID_IMedicationReminder, med.PutVoid());
    session.Kernel()->FindModuleInterface(IID_IZorazTimer, timer.PutVoid());
    ComPtr<IEnumZorazPills> pills;
    ULONG count = 0;
    if (!med || FAILED(med->GetPillCount(&count)) || FAILED(med->EnumPills(pills.Put())))
        return Fail(kExitFailed, "The medication reminder did not hand out its pills.");

    char prompt[1024] = {};
    // The prompt is shown only when GetPrompt returns S_OK; anything else prints "(none)".
    bool hasPrompt = med->GetPrompt(prompt, sizeof prompt) == S_OK;
    ULONG repeats = 0;
    // If GetRepeats fails, `repeats` stays 0 and is printed as "0 times".
    med->GetRepeats(&repeats);
    char path[kZorazPathSize] = {};
    med->GetDataFile(path);
    // Singulars are used only for exactly 1 pill and exactly 1 repeat.
    std::printf("%lu %s; prompt %s, spoken %lu time%s; data file %s\n", static_cast<unsigned long>(count),
                count == 1 ? "pill" : "pills", Quoted(hasPrompt ? prompt : nullptr).c_str(),
                static_cast<unsigned long>(repeats), repeats == 1 ? "" : "s", path);

    PillRecord r{};
    ULONG fetched = 0;
    while (pills->Next(1, &r, &fetched) == S_OK) {
        std::printf("pill %lu: %s", static_cast<unsigned long>(r.id), Quoted(r.name).c_str());
        // A null or empty description is left out of the line.
        if (r.description && *r.description)
            std::printf(", %s", Quoted(r.description).c_str());
        std::printf("\n");
        // A pill with no timers gets an explicit line so every pill shows something under its
        // header.
        if (r.count == 0)
            std::printf("  no timers\n");
        // Bounded by both `r.count` and kMaxPillTimers, so a count larger than the array prints
        // only the first kMaxPillTimers ids.
        for (int i = 0; i < r.count && i < kMaxPillTimers; ++i)
            std::printf("  %s\n", DescribeTimer(r.timerIds[i], timer.Get()).c_str());
        // Both strings are task memory owned by the caller and are freed before `r` is reused by
        // the next fetch.
        CoTaskMemFree(r.name);
        CoTaskMemFree(r.description);
    }
    return kExitOk;
}

// The subcommand's row in main.cpp's table.
extern const Command kPillsCommand;
const Command kPillsCommand{"pills", "list the medication reminder's pills with their timers",
                            kHelp, {}, RunPills};

}  // namespace zorazctl
