// Timer descriptions for the reminder listings.
#include "tools/zorazctl/reminder_listing.h"

#include <cstdio>

namespace zorazctl {
namespace {

// Adds the "s" for every count but exactly 1, so 0 gives "0 recurrences" and 2 gives "2
// recurrences".
std::string Plural(ULONGLONG n, const char* unit)
{
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// A period of 0 ticks means the timer fires once. A whole number of seconds goes through
// DescribeSeconds, so 3 × kTimerTicksPerSecond ticks gives "every 3 s"; any other period prints in
// seconds with three decimals.
std::string DescribePeriod(ULONGLONG ticks)
{
    if (ticks == 0)
        return "once";
    if (ticks % kTimerTicksPerSecond == 0)
        return "every " + DescribeSeconds(ticks / kTimerTicksPerSecond);
    char text[48];
    std::snprintf(text, sizeof text, "every %.3f s", static_cast<double>(ticks) / kTimerTicksPerSecond);
    return text;
}

}  // namespace

// Tries days, then hours, then minutes, and the first unit that divides exactly wins: 7200 is no
// whole number of days but is 2 × 3600, so "2 hours"; 90 fits no unit, so "90 s". Zero skips every
// unit and gives "0 s".
std::string DescribeSeconds(ULONGLONG seconds)
{
    if (seconds != 0 && seconds % 86400 == 0)
        return Plural(seconds / 86400, "day");
    if (seconds != 0 && seconds % 3600 == 0)
        return Plural(seconds / 3600, "hour");
    if (seconds != 0 && seconds % 60 == 0)
        return Plural(seconds / 60, "minute");
    return std::to_string(seconds) + " s";
}

std::string DescribeTimer(ULONG id, IZorazTimer* timer)
{
    TimerRecord t{};
    t.id = id;
    // A null interface and a failed lookup give the same line.
    if (timer == nullptr || FAILED(timer->GetTimer(&t)))
        return "timer " + std::to_string(id) + ": not in the timer list";
    const SYSTEMTIME& e = t.nextExpiry;
    char when[64];
    std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u", e.wYear, e.wMonth, e.wDay, e.wHour,
                  e.wMinute, e.wSecond);
    std::string text = "timer " + std::to_string(id) + ": next " + when + ", " + DescribePeriod(t.period);
    // The recurrence count is shown only for a repeating timer that has a stop limit; a stopAfter
    // of 0 adds nothing.
    if (t.period != 0 && t.stopAfter != 0)
        text += ", " + std::to_string(t.remaining) + " of " + Plural(t.stopAfter, "recurrence") + " left";
    text += ", " + Plural(t.references, "reference");
    return text;
}

}  // namespace zorazctl
