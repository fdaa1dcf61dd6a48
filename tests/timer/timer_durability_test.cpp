// The timer list is on disk as soon as each change is made, not only at Terminate: after every
// call that changes it (and every pass that moves a timer on) the stored values load as the
// list the module holds; and a process that dies between two of those writes leaves a list
// that loads as exactly the old one or exactly the new one.
#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "SDK/timer/timer_codec.h"
#include "platform/registry/regkey.h"
#include "tests/reminders_support/cut_off_writes.h"
#include "tests/timer/timer_fixture.h"

namespace timertest {
namespace {

constexpr int64_t kSecond = kTicksPerSecond;

// The settings as a newly loaded module would find them.
struct Stored {
    ULONG nextId = 1;
    bool enabled = true;
    std::vector<TimerRecord> timers;
};

Stored ReadStored()
{
    Stored s;
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, "Software\\Korvane\\Timer");
    if (!key.IsOpen())
        return s;
    s.nextId = key.ReadDword("NextID").value_or(1);
    s.enabled = key.ReadDword("Enabled").value_or(1) != 0;
    DWORD count = key.ReadDword("NumTimers").value_or(0);
    if (count != 0)
        if (auto bytes = key.ReadBinary("Timers"))
            s.timers = zoraz::timer::DecodeTimerRecords(*bytes, count);
    return s;
}

std::vector<ULONG> IdsOf(const std::vector<TimerRecord>& records)
{
    std::vector<ULONG> ids;
    for (const TimerRecord& r : records)
        ids.push_back(r.id);
    return ids;
}

bool SameRecord(const TimerRecord& a, const TimerRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

using TimerDurabilityTest = TimerTest;

TEST_F(TimerDurabilityTest, EachChangeIsStoredBeforeTheCallReturns)
{
    Load();
    ULONG once = 0, recurring = 0;
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"a one-shot timer is added", [&] { once = Add(3600 * kSecond); }},
        {"a limited recurring timer is added", [&] { recurring = Add(10 * kSecond, 60 * kSecond, 2); }},
        {"a reference is taken", [&] { ASSERT_EQ(timer_->AddRefTimer(once), S_OK); }},
        {"a timer is changed",
         [&] {
             TimerRecord r = Get(once);
             r.period = 30 * kSecond;
             ASSERT_EQ(timer_->ChangeTimer(&r), S_OK);
         }},
        {"a reference is given back", [&] { ASSERT_EQ(timer_->ReleaseTimer(once), S_OK); }},
        {"the recurring timer fires and moves on", [&] { Advance(10 * kSecond); }},
        {"it fires its last time and is spent", [&] { Advance(120 * kSecond); }},
        {"the last reference is given back", [&] { ASSERT_EQ(timer_->ReleaseTimer(once), S_OK); }},
        {"expiries are switched off", [&] { ASSERT_EQ(timer_->SetEnabled(FALSE), S_OK); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        Stored stored = ReadStored();
        std::vector<TimerRecord> live = Enumerated();
        ASSERT_EQ(IdsOf(stored.timers), IdsOf(live));
        for (size_t i = 0; i < live.size(); ++i)
            EXPECT_TRUE(SameRecord(stored.timers[i], live[i])) << "timer " << live[i].id;
        EXPECT_EQ(stored.nextId, std::max(once, recurring) + 1);
    }
    EXPECT_EQ(IdsOf(ReadStored().timers), std::vector<ULONG>{recurring});
    EXPECT_EQ(Get(recurring).remaining, 0u);  // the spent timer is stored as spent
    EXPECT_EQ(ReadStored().timers[0].remaining, 0u);
    EXPECT_FALSE(ReadStored().enabled);
}

TEST_F(TimerDurabilityTest, APassThatChangesNothingWritesNothing)
{
    Load();
    Add(3600 * kSecond);
    int replacements = 0;
    ScopedDurableStepHook count([&](DurableStep s) {
        replacements += s == DurableStep::CreateTemp;
        return 0;
    });
    Advance(600 * kSecond);  // wake-ups come and go; nothing is due
    EXPECT_EQ(replacements, 0);
}

// Dies at every step of every write a change makes, in a child process, and loads what is left.
TEST_F(TimerDurabilityTest, AProcessKilledBetweenTheWritesLeavesTheOldListOrTheNewOne)
{
    Load();
    ULONG a = Add(3600 * kSecond), b = Add(7200 * kSecond), c = Add(9000 * kSecond);
    const std::vector<ULONG> before{a, b, c};
    struct Change {
        const char* name;
        std::function<void()> act;
        // The lists each call leaves, in order: a kill may come after any of them.
        std::vector<std::vector<ULONG>> after;
    };
    const Change changes[] = {
        {"the list grows", [&] { Add(4000 * kSecond); }, {{a, b, c, c + 1}}},
        {"a timer in the middle goes", [&] { timer_->ReleaseTimer(b); }, {{a, c}}},
        {"the list empties, one call at a time",
         [&] {
             for (ULONG id : before)
                 timer_->ReleaseTimer(id);
         },
         {{b, c}, {c}, {}}},
    };
    remindertest::FolderSnapshot registry(env_.RegistryDir());
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const int replacements = remindertest::CountReplacementsInChild(change.act);
        registry.Restore();
        ASSERT_GE(replacements, 1);
        for (int r = 1; r <= replacements; ++r) {
            for (int k = 0; k < kDurableStepCount; ++k) {
                auto step = static_cast<DurableStep>(k);
                SCOPED_TRACE(std::string("write ") + std::to_string(r) + ", " + DurableStepName(step));
                ASSERT_EQ(remindertest::DieInChildAt(r, step, change.act), 42);
                Stored stored = ReadStored();
                std::vector<ULONG> ids = IdsOf(stored.timers);
                EXPECT_TRUE(ids == before || std::find(change.after.begin(), change.after.end(), ids) != change.after.end())
                    << ::testing::PrintToString(ids);
                for (ULONG id : ids)
                    EXPECT_GT(stored.nextId, id);
                registry.Restore();
            }
        }
    }
}

}  // namespace
}  // namespace timertest
