// The timer tests' fixture: the kernel session with Ticklet registered, the timer module loaded
// through the kernel, the test clock standing at a fixed local time, and a log of the timer
// events with the clock time of each.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/timer.h"
#include "platform/clock/test_clock.h"
#include "platform/com/comptr.h"
#include "tests/support/kernel_session.h"

namespace timertest {

using zoraz::clock::kTicksPerMillisecond;
using zoraz::clock::kTicksPerSecond;

// 10 March 2026, 09:00:00.000 local time.
int64_t StartTicks();

struct Fired {
    std::string event;  // "Timer.Expire", "Timer.New", ...
    ULONG id;
    int64_t at;  // test clock ticks when it was raised
};

class EventLog final : public zoraz::ComObject<EventLog, IZorazEventSink> {
public:
    HRESULT OnEvent(LONG id, LONG param) override;

    // Event ids to names, looked up once the module has registered them.
    std::vector<std::pair<LONG, std::string>> names;
    std::vector<Fired> fired;
    // Runs after each record: how a test acts from inside a delivery.
    std::function<void(const Fired&)> then;

    std::vector<Fired> Take() { return std::exchange(fired, {}); }
    // How many times `event` was raised for `id`.
    int Count(const std::string& event, ULONG id) const;

private:
    ~EventLog() override = default;
};

class TimerTest : public zoraz::test::KernelSessionTest {
protected:
    TimerTest() : KernelSessionTest({"Ticklet.so"}) {}
    void SetUp() override;
    void TearDown() override;

    // Loads the timer module through the kernel and subscribes the log.
    void Load();
    // Removes it (Terminate writes the settings).
    void Unload();

    // A record expiring `offset` ticks from the test clock's now.
    TimerRecord Record(int64_t offset, ULONGLONG period = 0, ULONG stopAfter = 0) const;
    ULONG Add(int64_t offset, ULONGLONG period = 0, ULONG stopAfter = 0);
    TimerRecord Get(ULONG id);
    int64_t ExpiryOf(ULONG id);
    // Ticks from now to the wake-up, or -1 when none is armed.
    int64_t WakeupIn() const;
    std::vector<TimerRecord> Enumerated();  // the live records, as EnumTimers hands them out
    std::vector<ULONG> EnumeratedIds();
    int64_t Now() const { return zoraz::clock::NowTicks(); }
    void Advance(int64_t ticks) { zoraz::clock::AdvanceTestClock(ticks); }

    zoraz::clock::ScopedTestClock clock_{StartTicks()};
    ComPtr<IZorazTimer> timer_;
    ComPtr<EventLog> log_;
};

}  // namespace timertest
