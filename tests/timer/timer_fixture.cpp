// The timer tests' fixture.
#include "tests/timer/timer_fixture.h"

#include "platform/clock/local_time.h"

namespace timertest {

// If the conversion fails, the ticks stay at 0 and the test clock starts from there.
int64_t StartTicks()
{
    SYSTEMTIME t{2026, 3, 0, 10, 9, 0, 0, 0};
    int64_t ticks = 0;
    zoraz::clock::SystemTimeToTicks(t, &ticks);
    return ticks;
}

// Event ids are mapped to names through the table that Load fills. Ids not in the table are
// recorded as "event N".
HRESULT EventLog::OnEvent(LONG id, LONG param)
{
    std::string name = "event " + std::to_string(id);
    for (const auto& [known, text] : names)
        if (known == id)
            name = text;
    // The event parameter is recorded as the timer id, along with the test clock time at delivery.
    fired.push_back({name, static_cast<ULONG>(param), zoraz::clock::NowTicks()});
    // The hook runs after the record is appended, so fired.back() is the event that triggered it.
    // It runs inside the module's delivery, which lets tests call back into the module mid-pass.
    if (then)
        then(fired.back());
    return S_OK;
}

int EventLog::Count(const std::string& event, ULONG id) const
{
    int n = 0;
    for (const Fired& f : fired)
        n += f.event == event && f.id == id;
    return n;
}

void TimerTest::SetUp()
{
    KernelSessionTest::SetUp();
    // If the base setup failed, no log is created or subscribed.
    if (HasFatalFailure())
        return;
    log_ = EventLog::Make();
    Advise(log_->Identity());
}

void TimerTest::TearDown()
{
    // The module's interface is released before the kernel session is torn down.
    timer_.Reset();
    KernelSessionTest::TearDown();
}

void TimerTest::Load()
{
    ASSERT_EQ(AddModule(CLSID_Timer), S_OK);
    ASSERT_EQ(FindModule(&timer_), S_OK);
    // The names are cleared first so that loading again does not leave duplicate or stale ids.
    log_->names.clear();
    for (const char* name : {"Timer.Expire", "Timer.New", "Timer.Change", "Timer.Remove"}) {
        LONG id = 0;
        ASSERT_EQ(kernel_->GetEventId(name, &id, nullptr), S_OK) << name;
        log_->names.emplace_back(id, name);
    }
}

void TimerTest::Unload()
{
    timer_.Reset();
    ASSERT_EQ(RemoveModule(CLSID_Timer), S_OK);
}

TimerRecord TimerTest::Record(int64_t offset, ULONGLONG period, ULONG stopAfter) const
{
    TimerRecord r{};
    zoraz::clock::TicksToSystemTime(Now() + offset, &r.nextExpiry);
    r.period = period;
    r.stopAfter = stopAfter;
    return r;
}

ULONG TimerTest::Add(int64_t offset, ULONGLONG period, ULONG stopAfter)
{
    TimerRecord r = Record(offset, period, stopAfter);
    // EXPECT instead of ASSERT, so a failed AddTimer still returns an id, which is 0 unless
    // AddTimer filled it in.
    EXPECT_EQ(timer_->AddTimer(&r), S_OK);
    return r.id;
}

TimerRecord TimerTest::Get(ULONG id)
{
    TimerRecord r{};
    r.id = id;
    EXPECT_EQ(timer_->GetTimer(&r), S_OK) << "timer " << id;
    return r;
}

int64_t TimerTest::ExpiryOf(ULONG id)
{
    int64_t ticks = 0;
    EXPECT_TRUE(zoraz::clock::SystemTimeToTicks(Get(id).nextExpiry, &ticks));
    return ticks;
}

int64_t TimerTest::WakeupIn() const
{
    std::vector<int64_t> due = zoraz::clock::PendingTestWakeups();
    // The result is relative to the test clock's now, using the first pending wake-up.
    return due.empty() ? -1 : due.front() - Now();
}

std::vector<ULONG> TimerTest::EnumeratedIds()
{
    std::vector<ULONG> ids;
    ComPtr<IEnumZorazTimers> e;
    EXPECT_EQ(timer_->EnumTimers(e.Put()), S_OK);
    TimerRecord r{};
    ULONG fetched = 0;
    // The loop stops at the first answer other than S_OK. A null enumerator yields an empty list.
    while (e && e->Next(1, &r, &fetched) == S_OK)
        ids.push_back(r.id);
    return ids;
}

}  // namespace timertest
