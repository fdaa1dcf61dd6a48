// Calendar arithmetic for local times, and reading the local clock.
#include "platform/clock/local_time.h"

#include <ctime>

#include "platform/clock/test_clock_state.h"

namespace zoraz::clock {
namespace {

constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

bool IsLeap(int year)
{
    // Example: 2000 is a leap year (divisible by 400), and 1900 is not (divisible by 100 but not
    // by 400).
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; SystemTimeToTicks checks it before calling.
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1 January 1970 of a civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counting years from March puts any leap day last, so January and February belong to the year
    // before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Example: 1970-01-01 gives y = 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, for z days from 1 January 1970.
void CivilFromDays(int64_t z, int* year, unsigned* month, unsigned* day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int>(y + (*month <= 2));
}

// This value is negative, since 1601 precedes 1970; subtracting it rebases day counts onto 1
// January 1601.
const int64_t kEpochDays = DaysFromCivil(kFirstYear, 1, 1);

}  // namespace

bool SystemTimeToTicks(const SYSTEMTIME& t, int64_t* ticks)
{
    // Checking the month first keeps DaysInMonth's table index in range.
    if (t.wYear < kFirstYear || t.wYear > kLastYear || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999)
        return false;
    // Example: 1601-01-02 00:00:01.500 is day 1, so 864,000,000,000 + 10,000,000 + 5,000,000 =
    // 864,015,000,000 ticks.
    const int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) - kEpochDays;
    *ticks = days * kTicksPerDay +
             ((int64_t(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * kTicksPerSecond +
             int64_t(t.wMilliseconds) * kTicksPerMillisecond;
    return true;
}

int64_t MaxTicks()
{
    // The last tick before 1 January of the year after kLastYear, that is, 23:59:59.9999999 on 31
    // December 30827.
    return (DaysFromCivil(kLastYear + 1, 1, 1) - kEpochDays) * kTicksPerDay - 1;
}

bool TicksToSystemTime(int64_t ticks, SYSTEMTIME* time)
{
    if (ticks < 0 || ticks > MaxTicks())
        return false;
    const int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    int year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days + kEpochDays, &year, &month, &day);
    time->wYear = static_cast<WORD>(year);
    time->wMonth = static_cast<WORD>(month);
    time->wDay = static_cast<WORD>(day);
    time->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1 January 1601 was a Monday
    time->wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    time->wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    time->wSecond = static_cast<WORD>(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    time->wMilliseconds = static_cast<WORD>(rest / kTicksPerMillisecond);
    return true;
}

int64_t NowTicks()
{
    int64_t test = 0;
    if (detail::TestNow(&test))
        return test;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    // The broken-down local time goes through SystemTimeToTicks, so the result counts local ticks
    // from 1601, not UTC ticks.
    localtime_r(&now.tv_sec, &local);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(local.tm_year + 1900);
    t.wMonth = static_cast<WORD>(local.tm_mon + 1);
    t.wDay = static_cast<WORD>(local.tm_mday);
    t.wHour = static_cast<WORD>(local.tm_hour);
    t.wMinute = static_cast<WORD>(local.tm_min);
    t.wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);  // a leap second
    t.wMilliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000);
    int64_t ticks = 0;
    // A local date outside the accepted years gives 0.
    return SystemTimeToTicks(t, &ticks) ? ticks : 0;
}

SYSTEMTIME NowSystemTime()
{
    SYSTEMTIME t{};
    // When the count lies outside 0 to MaxTicks, which only a test clock can give, t stays all
    // zero.
    TicksToSystemTime(NowTicks(), &t);
    return t;
}

}  // namespace zoraz::clock
