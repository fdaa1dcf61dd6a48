// The timer module's logic without the module: catch-up arithmetic against the step-by-step
// rule, slot reuse and growth, the stored byte layout, and the wake-up delay.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "SDK/timer/scheduling.h"
#include "SDK/timer/timer_codec.h"
#include "SDK/timer/timer_list.h"
#include "platform/clock/local_time.h"

namespace {

using zoraz::clock::kTicksPerSecond;

// The catch-up as a rule, one missed period at a time.
void CatchUpStepByStep(TimerRecord& r, int64_t* t, int64_t* d)
{
    // Catch-up applies only to a late (d < 0), recurring timer that is unlimited or still has
    // recurrences left. Each step adds one period to both the expiry t and the lateness d, and a
    // limited timer loses one recurrence per step.
    if (*d < 0 && r.period != 0 && (r.stopAfter == 0 || r.remaining > 0)) {
        // The loop ends once the timer is no longer late or a limited timer runs out. For example,
        // d = -35 s, period 10 s, stopAfter 10, remaining 10 takes four steps and gives d = +5 s,
        // remaining 6.
        do {
            *t += static_cast<int64_t>(r.period);
            *d += static_cast<int64_t>(r.period);
            if (r.stopAfter != 0)
                --r.remaining;
        } while (!(*d >= 0 || (r.stopAfter != 0 && r.remaining == 0)));
    }
}

// This is a randomized comparison of the one-step CatchUp against the step-by-step rule above,
// over 20000 cases.
TEST(TimerCatchUp, ComputedInOneStepItMatchesTheRuleStepByStep)
{
    std::mt19937_64 random(20260310);
    const int64_t now = 400'000'000'000'000'000;  // in the year 2868
    for (int i = 0; i < 20000; ++i) {
        TimerRecord r{};
        // A quarter of the cases are one-shot timers (period 0), which CatchUp must leave alone.
        r.period = std::uniform_int_distribution<uint64_t>(0, 3)(random) == 0
                       ? 0
                       : std::uniform_int_distribution<uint64_t>(1, 50 * kTicksPerSecond)(random);
        // Half of the cases are unlimited (stopAfter 0), and the other half have a limit from 1 to
        // 400.
        r.stopAfter = static_cast<ULONG>(std::uniform_int_distribution<int>(0, 1)(random) *
                                         std::uniform_int_distribution<int>(1, 400)(random));
        r.remaining = std::uniform_int_distribution<ULONG>(0, r.stopAfter)(random);
        // The starting lateness runs from 5000 s late to 100 s ahead, so most cases need a
        // catch-up and some need none.
        const int64_t d0 = std::uniform_int_distribution<int64_t>(-5000 * kTicksPerSecond, 100 * kTicksPerSecond)(random);
        int64_t t1 = now + d0, d1 = d0, t2 = now + d0, d2 = d0;
        TimerRecord expected = r;
        CatchUpStepByStep(expected, &t1, &d1);
        // CatchUp works on the record's nextExpiry, so it is set here. The reference copy was
        // taken before, which is harmless because the step rule reads only t and d.
        ASSERT_TRUE(zoraz::clock::TicksToSystemTime(now + d0, &r.nextExpiry));
        ASSERT_TRUE(zoraz::timer::CatchUp(r, &t2, &d2));
        ASSERT_EQ(t2, t1) << "case " << i;
        ASSERT_EQ(d2, d1) << "case " << i;
        ASSERT_EQ(r.remaining, expected.remaining) << "case " << i;
        int64_t stored = 0;
        ASSERT_TRUE(zoraz::clock::SystemTimeToTicks(r.nextExpiry, &stored));
        // The stored SYSTEMTIME keeps only whole milliseconds (10'000 ticks), so t2 is truncated.
        // For example, an expiry ending in 12'345 ticks is stored ending in 10'000.
        ASSERT_EQ(stored, t2 - t2 % 10'000) << "the record holds the new expiry to the millisecond";
    }
}

// A period of ~0 would carry the expiry past MaxTicks. CatchUp then reports false, and both t and
// the record keep their old values.
TEST(TimerCatchUp, APeriodBeyondTheCalendarChangesNothing)
{
    TimerRecord r{};
    const int64_t t0 = zoraz::clock::MaxTicks() - 5 * kTicksPerSecond;
    ASSERT_TRUE(zoraz::clock::TicksToSystemTime(t0, &r.nextExpiry));
    r.period = ~0ull;
    const SYSTEMTIME before = r.nextExpiry;
    int64_t t = t0, d = -kTicksPerSecond;
    EXPECT_FALSE(zoraz::timer::CatchUp(r, &t, &d));
    EXPECT_EQ(t, t0);
    EXPECT_EQ(r.nextExpiry.wYear, before.wYear);
}

// Allocate hands out the lowest free slot index. Capacity starts at 8 and becomes 16 at the ninth
// timer.
TEST(TimerList, FreedSlotsAreReusedFirstAndTheListGrowsByEight)
{
    zoraz::timer::TimerList list;
    for (ULONG id = 1; id <= 9; ++id) {
        long slot = list.Allocate();
        ASSERT_EQ(slot, static_cast<long>(id - 1));
        list.Slot(static_cast<size_t>(slot)).id = id;
        list.Occupied();
        EXPECT_EQ(list.Capacity(), id <= 8 ? 8u : 16u);
    }
    // Ids 3 and 5 sit in slots 2 and 4, so freeing them leaves seven live timers.
    list.Free(static_cast<size_t>(list.Find(3)));
    list.Free(static_cast<size_t>(list.Find(5)));
    EXPECT_EQ(list.LiveCount(), 7u);
    // The lower freed slot (2) comes back first, and the list does not grow.
    EXPECT_EQ(list.Allocate(), 2) << "the first free slot";
    EXPECT_EQ(list.Capacity(), 16u);

    // The slot handed out just above was never given an id. After compaction it is gone: capacity
    // equals the seven live timers in their old order, and no slot has id 0.
    ASSERT_TRUE(list.Compact());
    EXPECT_EQ(list.Capacity(), 7u);
    EXPECT_EQ(list.LiveIds(), (std::vector<ULONG>{1, 2, 4, 6, 7, 8, 9}));
    EXPECT_EQ(list.Find(0), -1);
}

TEST(TimerCodec, RecordsAreStoredFieldByFieldLittleEndian)
{
    TimerRecord r{};
    r.nextExpiry = {2026, 3, 2, 10, 9, 30, 15, 250};
    r.period = 0x0102030405060708ull;
    r.stopAfter = 0x11121314;
    r.remaining = 0x21222324;
    r.references = 0x31323334;
    r.id = 0x41424344;
    const std::vector<uint8_t> expected = {
        0xEA, 0x07, 0x03, 0x00, 0x02, 0x00, 0x0A, 0x00, 0x09, 0x00, 0x1E, 0x00, 0x0F, 0x00, 0xFA, 0x00,
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x14, 0x13, 0x12, 0x11, 0x24, 0x23, 0x22, 0x21,
        0x34, 0x33, 0x32, 0x31, 0x44, 0x43, 0x42, 0x41,
    };
    // One record is encoded, compared with the expected bytes, and then decoded back and compared
    // byte for byte.
    std::vector<uint8_t> bytes = zoraz::timer::EncodeTimerRecords(std::span<const TimerRecord>(&r, 1));
    EXPECT_EQ(bytes, expected);
    std::vector<TimerRecord> back = zoraz::timer::DecodeTimerRecords(bytes, 1);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(std::memcmp(&back[0], &r, sizeof r), 0);
    // A buffer one byte shorter than the 40-byte record decodes to nothing, not to a partial
    // record.
    EXPECT_TRUE(zoraz::timer::DecodeTimerRecords(std::span<const uint8_t>(bytes.data(), 39), 1).empty());
}

TEST(TimerWakeup, ComesASecondBeforeTheNearestExpiry)
{
    struct Case {
        int64_t best;
        uint64_t ms;
    };
    // The last case, 3e9 seconds, checks that large distances stay exact in milliseconds.
    const Case cases[] = {
        {0, 0},
        {999 * 10'000, 0},
        {1'500 * 10'000, 500},
        {58'700 * 10'000, 57'700},
        {4 * kTicksPerSecond + 9'999, 3'000},
        {3'000'000'000 * kTicksPerSecond, 3'000'000'000'000ull - 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoraz::timer::WakeupDelayMs(c.best), c.ms) << c.best;
}

}  // namespace
