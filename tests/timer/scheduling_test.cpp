// Scheduling through the real kernel on the test clock: the due window, the catch-up, limits,
// the wake-up, enabling, and listeners that change the list while a timer fires.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "tests/timer/timer_fixture.h"

namespace timertest {
namespace {

constexpr int64_t kSecond = kTicksPerSecond;
constexpr int64_t kMs = kTicksPerMillisecond;

// With no timers, enabling and advancing raise nothing and arm no wake-up. An empty enumerator
// answers S_FALSE and leaves the caller's fetched count untouched, which is why the 7 survives.
TEST_F(TimerTest, AnEmptyListHasNothingToDo)
{
    Load();
    EXPECT_EQ(timer_->SetEnabled(TRUE), S_OK);
    Advance(5 * kSecond);
    EXPECT_TRUE(log_->fired.empty());
    EXPECT_EQ(WakeupIn(), -1);
    ComPtr<IEnumZorazTimers> e;
    ASSERT_EQ(timer_->EnumTimers(e.Put()), S_OK);
    TimerRecord r{};
    ULONG fetched = 7;
    EXPECT_EQ(e->Next(1, &r, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 7u);
}

// Each case adds one timer (AddTimer runs a pass at that instant) and checks what the single pass
// did. The window is one second on either side of the expiry.
TEST_F(TimerTest, OnePassAroundTheDueWindow)
{
    struct Case {
        const char* name;
        int64_t offset;  // expiry relative to the pass
        ULONGLONG period;
        ULONG stopAfter;
        bool fires;
        int64_t expiry;  // afterwards, relative to the pass
        ULONG remaining;
        int64_t wakeup;  // -1: none
    };
    // Wake-ups come one second before the new expiry. For example, a 60 s timer 0.3 s late moves
    // to 59.7 s, so the wake-up is at 58.7 s. The last case moves one period from -10.5 s to -0.5
    // s, using its last recurrence, and that lands inside the window.
    const Case cases[] = {
        {"one-shot 0.5 s ahead fires half a second early", 500 * kMs, 0, 0, true, 500 * kMs, 0, -1},
        {"one-shot 0.3 s late still fires", -300 * kMs, 0, 0, true, -300 * kMs, 0, -1},
        {"one-shot 1.5 s late never fires and stays", -1500 * kMs, 0, 0, false, -1500 * kMs, 0, -1},
        {"one-shot 1.5 s ahead waits, woken 0.5 s out", 1500 * kMs, 0, 0, false, 1500 * kMs, 0, 500 * kMs},
        {"recurring 60 s, 0.3 s late, is caught up without firing", -300 * kMs, 60 * kSecond, 0, false,
         59'700 * kMs, 0, 58'700 * kMs},
        {"recurring 10 s, 35 s asleep, moves to old + 40 s", -35 * kSecond, 10 * kSecond, 0, false, 5 * kSecond, 0,
         4 * kSecond},
        {"limited 10 s, 35 s asleep, loses 4 recurrences", -35 * kSecond, 10 * kSecond, 10, false, 5 * kSecond, 6,
         4 * kSecond},
        {"recurring 10 s, 0.2 s ahead, fires and moves on", 200 * kMs, 10 * kSecond, 0, true, 10'200 * kMs, 0,
         9'200 * kMs},
        {"limited with one left and 10.5 s late is used up, fires in the window", -10'500 * kMs, 10 * kSecond, 1,
         true, -500 * kMs, 0, -1},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pass runs inside Add at this same clock time, so expiries and wake-ups are measured
        // from here.
        const int64_t pass = Now();
        // The log is emptied so the counts see only this case's events.
        log_->Take();
        ULONG id = Add(c.offset, c.period, c.stopAfter);  // AddTimer runs the pass
        EXPECT_EQ(log_->Count("Timer.Expire", id), c.fires ? 1 : 0);
        EXPECT_EQ(ExpiryOf(id) - pass, c.expiry);
        EXPECT_EQ(Get(id).remaining, c.remaining);
        EXPECT_EQ(WakeupIn(), c.wakeup);
        ULONG count = 0;
        timer_->GetTimerCount(&count);
        EXPECT_EQ(count, 1u) << "a timer stays in the list until released";
        // Releasing the timer returns the list to empty, so the count of one at the next case
        // holds again.
        EXPECT_EQ(timer_->ReleaseTimer(id), S_OK);
    }
}

// The missed recurrences are charged on the first pass only. A second pass at the same instant,
// triggered here by adding another timer, must not take four more.
TEST_F(TimerTest, ALimitedTimerLosesMissedRecurrencesOnlyOnce)
{
    Load();
    const int64_t start = Now();
    ULONG id = Add(-35 * kSecond, 10 * kSecond, 10);
    EXPECT_EQ(Get(id).remaining, 6u);
    Add(3600 * kSecond);  // another pass at the same time
    EXPECT_EQ(Get(id).remaining, 6u);
    EXPECT_EQ(ExpiryOf(id) - start, 5 * kSecond);

    // The wake-up is armed at 4 s (the 5 s expiry less one second). Reaching it puts the timer
    // inside its window, so it fires between 4 s and 5 s. It then moves one period to 15 s with
    // one recurrence fewer.
    Advance(4500 * kMs);  // the wake-up comes a second early and the window fires it
    ASSERT_EQ(log_->Count("Timer.Expire", id), 1);
    EXPECT_LE(log_->fired.back().at - start, 5 * kSecond);
    EXPECT_GE(log_->fired.back().at - start, 4 * kSecond);
    EXPECT_EQ(Get(id).remaining, 5u);
    EXPECT_EQ(ExpiryOf(id) - start, 15 * kSecond);
}

// With stopAfter 2, the timer fires at its first expiry and then twice more. Each firing comes
// within the second before it is due.
TEST_F(TimerTest, SixtySecondsStopAfterTwoFiresThreeTimesThenIsSpent)
{
    Load();
    const int64_t first = Now() + 5 * kSecond;
    ULONG id = Add(5 * kSecond, 60 * kSecond, 2);
    // Ten minutes covers all three expiries at 5 s, 65 s and 125 s.
    Advance(10 * 60 * kSecond);

    std::vector<int64_t> at;
    for (const Fired& f : log_->fired)
        if (f.event == "Timer.Expire" && f.id == id)
            at.push_back(f.at);
    ASSERT_EQ(at.size(), 3u);
    for (size_t k = 0; k < at.size(); ++k) {
        const int64_t due = first + static_cast<int64_t>(k) * 60 * kSecond;
        EXPECT_GE(at[k], due - kSecond) << "fire " << k;
        EXPECT_LE(at[k], due) << "fire " << k;
    }
    TimerRecord r = Get(id);
    EXPECT_EQ(r.remaining, 0u);
    EXPECT_EQ(ExpiryOf(id), first + 120 * kSecond) << "a spent timer keeps its last expiry";
    EXPECT_EQ(WakeupIn(), -1);
}

// Both timers have fired and have nothing left, yet their expiries stay within a second of the
// later passes started by Add and by the 300 ms advance. Neither may fire again.
TEST_F(TimerTest, ASpentTimerDoesNotFireAgainWhenAnotherPassComesWithinItsWindow)
{
    Load();
    ULONG once = Add(500 * kMs);
    ULONG usedUp = Add(-10'500 * kMs, 10 * kSecond, 1);  // its last recurrence fires now
    ASSERT_EQ(log_->Count("Timer.Expire", once), 1);
    ASSERT_EQ(log_->Count("Timer.Expire", usedUp), 1);
    Add(3600 * kSecond);  // passes while both are still within a second of their expiry
    Advance(300 * kMs);
    Add(7200 * kSecond);
    EXPECT_EQ(log_->Count("Timer.Expire", once), 1);
    EXPECT_EQ(log_->Count("Timer.Expire", usedUp), 1);
}

TEST_F(TimerTest, DisabledTimersRaiseNoExpiryUntilEnabled)
{
    Load();
    ASSERT_EQ(timer_->SetEnabled(FALSE), S_OK);
    EXPECT_EQ(timer_->IsEnabled(), S_FALSE);
    const int64_t start = Now();
    ULONG id = Add(300 * kMs);
    TimerRecord r = Get(id);
    // The expiry is moved past the 500 ms advance. While disabled, only the New and Change events
    // are raised and no wake-up is armed.
    zoraz::clock::TicksToSystemTime(start + 3 * kSecond, &r.nextExpiry);
    ASSERT_EQ(timer_->ChangeTimer(&r), S_OK);
    Advance(500 * kMs);
    EXPECT_EQ(WakeupIn(), -1);
    ASSERT_EQ(log_->fired.size(), 2u);
    EXPECT_EQ(log_->fired[0].event, "Timer.New");
    EXPECT_EQ(log_->fired[1].event, "Timer.Change");

    ASSERT_EQ(timer_->SetEnabled(TRUE), S_OK);
    EXPECT_EQ(timer_->IsEnabled(), S_OK);
    // Enabling arms a pass one second later. The timer due at 3 s then fires inside its window,
    // between 2 s and 3 s.
    EXPECT_EQ(WakeupIn(), kSecond) << "the first pass comes a second later";
    Advance(10 * kSecond);
    ASSERT_EQ(log_->Count("Timer.Expire", id), 1);
    EXPECT_LE(log_->fired.back().at, start + 3 * kSecond);
    EXPECT_GE(log_->fired.back().at, start + 2 * kSecond);
}

TEST_F(TimerTest, ListenersMayChangeTheListWhileATimerFires)
{
    Load();
    const ULONG first = Add(5 * kSecond);
    const ULONG second = Add(5 * kSecond + 100 * kMs);
    const ULONG third = Add(20 * kSecond, 10 * kSecond);
    ULONG added = 0;
    // While first fires: release second, add a timer due at once, compact the list by
    // enumerating it, and take another reference on first.
    log_->then = [&](const Fired& f) {
        // The added != 0 check makes the listener act only once. This matters because its own
        // AddTimer and AddRefTimer calls deliver more events through this same callback, nested
        // inside the firing.
        if (f.event != "Timer.Expire" || f.id != first || added != 0)
            return;
        EXPECT_EQ(timer_->ReleaseTimer(second), S_OK);
        TimerRecord r = Record(200 * kMs);
        EXPECT_EQ(timer_->AddTimer(&r), S_OK);
        added = r.id;
        EnumeratedIds();
        EXPECT_EQ(timer_->AddRefTimer(first), S_OK);
    };
    Advance(5 * kSecond);

    EXPECT_EQ(log_->Count("Timer.Expire", first), 1) << "fired once, not again by a nested pass";
    EXPECT_EQ(log_->Count("Timer.Expire", second), 0) << "released before its turn";
    EXPECT_EQ(log_->Count("Timer.Expire", added), 1) << "added by a listener, fired by a pass of its own";
    EXPECT_EQ(log_->Count("Timer.Expire", third), 0);
    // Add gave one reference, and the listener's AddRefTimer gave the second.
    EXPECT_EQ(Get(first).references, 2u);
    // The listing follows slot order: the timer added by the listener took the released timer's
    // slot between first and third.
    EXPECT_EQ(EnumeratedIds(), (std::vector<ULONG>{first, added, third})) << "the freed slot was reused";
}

// The unlimited 1 s timer lands on the first expiry at or after now, which is +750 ms. That is
// inside the window, so it fires there and moves one period on to 1750 ms. The limited one uses
// all five recurrences and is still about a year late, so it stays outside the window.
TEST_F(TimerTest, AYearOldTimerIsCaughtUpInOneStep)
{
    Load();
    const int64_t year = 365LL * 24 * 3600 * kSecond;
    const int64_t start = Now();
    // Unlimited: lands on a whole second at or after now, fires there, moves one period on.
    ULONG every = Add(-year - 250 * kMs, kSecond);
    EXPECT_EQ(log_->Count("Timer.Expire", every), 1);
    EXPECT_EQ(ExpiryOf(every) - start, 1750 * kMs);
    // Limited to five: they are all used up a year ago; it never fires.
    ULONG limited = Add(-year - 250 * kMs, kSecond, 5);
    EXPECT_EQ(log_->Count("Timer.Expire", limited), 0);
    EXPECT_EQ(Get(limited).remaining, 0u);
    EXPECT_EQ(ExpiryOf(limited) - start, -year - 250 * kMs + 5 * kSecond);
}

TEST_F(TimerTest, OnTheRealClockTheWakeUpRunsFromTheEventLoop)
{
    // Without the test clock, the pass can only come from a timer in the Qt event loop. The loop
    // below runs that loop in 50 ms slices.
    zoraz::clock::ClearTestClock();
    Load();
    ULONG id = Add(1500 * kMs);
    EXPECT_EQ(log_->Count("Timer.Expire", id), 0);
    // Not a timing check: a bound so a broken wake-up fails instead of hanging.
    QElapsedTimer waited;
    waited.start();
    while (log_->Count("Timer.Expire", id) == 0 && waited.elapsed() < 20'000) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(log_->Count("Timer.Expire", id), 1);
}

}  // namespace
}  // namespace timertest
