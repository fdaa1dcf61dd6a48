// The timer list through the real kernel: ids, holders, changes, slot reuse, and the stored
// values in the registry, written by hand and read back byte by byte.
#include "platform/com/taskmem.h"
#include "platform/registry/regkey.h"
#include "tests/timer/timer_fixture.h"

namespace timertest {
namespace {

// Registry key under HKEY_CURRENT_USER where the module keeps Enabled, NextID, NumTimers and
// Timers; the tests seed it and read it back directly.
constexpr const char* kKey = "Software\\Korvane\\Timer";

// One stored record, byte by byte as the stored layout has it (little-endian, no padding).
std::vector<BYTE> StoredRecord(std::initializer_list<WORD> time, uint64_t period, uint32_t stopAfter,
                               uint32_t remaining, uint32_t references, uint32_t id)
{
    // Eight 2-byte time words, an 8-byte period and four 4-byte counts make 16 + 8 + 16 = 40 bytes
    // per record. Callers pass the time words in SYSTEMTIME field order.
    std::vector<BYTE> b;
    // Appends the low n bytes of v, lowest first, so an id of 4 with n = 4 becomes 04 00 00 00
    // whatever the host byte order.
    auto put = [&](uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    for (WORD w : time)
        put(w, 2);
    put(period, 8);
    put(stopAfter, 4);
    put(remaining, 4);
    put(references, 4);
    put(id, 4);
    return b;
}

std::vector<BYTE> Join(std::initializer_list<std::vector<BYTE>> parts)
{
    std::vector<BYTE> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class TimerStoreTest : public TimerTest {
protected:
    // An empty optional leaves that value unwritten, which lets cases test a missing NextID,
    // NumTimers or Timers. Enabled is always written. Values not written here keep whatever the
    // key already held, so the looping tests delete the key tree before each case.
    void WriteSettings(std::optional<DWORD> nextId, std::optional<DWORD> numTimers,
                       std::optional<std::vector<BYTE>> timers, DWORD enabled = 1)
    {
        RegKey key = RegKey::Create(HKEY_CURRENT_USER, kKey);
        ASSERT_TRUE(key.IsOpen());
        key.WriteDword("Enabled", enabled);
        if (nextId)
            key.WriteDword("NextID", *nextId);
        if (numTimers)
            key.WriteDword("NumTimers", *numTimers);
        if (timers)
            key.WriteBinary("Timers", *timers);
    }
};

TEST_F(TimerStoreTest, AddHandsOutNewIdsWithOneHolderInBothCopies)
{
    Load();
    TimerRecord r = Record(3600 * kTicksPerSecond, 60 * kTicksPerSecond, 3);
    // Both fields are set to values AddTimer must not keep: it resets the holders to 1 and starts
    // the remaining count at stopAfter, 3.
    r.references = 9;
    r.remaining = 42;
    ASSERT_EQ(timer_->AddTimer(&r), S_OK);
    EXPECT_EQ(r.id, 1u);
    EXPECT_EQ(r.references, 1u);
    TimerRecord stored = Get(r.id);
    EXPECT_EQ(stored.references, 1u);
    EXPECT_EQ(stored.remaining, 3u) << "the limit starts from stop after";
    EXPECT_EQ(Add(7200 * kTicksPerSecond), 2u);
    ASSERT_EQ(log_->fired.size(), 2u);
    EXPECT_EQ(log_->fired[0].event, "Timer.New");
    EXPECT_EQ(log_->fired[0].id, 1u);
    EXPECT_EQ(timer_->AddTimer(nullptr), E_POINTER);
}

TEST_F(TimerStoreTest, HoldersAreCountedAndTheLastReleaseRemoves)
{
    Load();
    ULONG id = Add(3600 * kTicksPerSecond);
    ASSERT_EQ(timer_->AddRefTimer(id), S_OK);
    log_->Take();
    ASSERT_EQ(timer_->ReleaseTimer(id), S_OK);
    EXPECT_EQ(Get(id).references, 1u);
    EXPECT_TRUE(log_->fired.empty()) << "a release that leaves holders raises nothing";
    // This second release takes the holder count from 1 to 0, which removes the timer and fires
    // Timer.Remove with its id.
    ASSERT_EQ(timer_->ReleaseTimer(id), S_OK);
    ASSERT_EQ(log_->fired.size(), 1u);
    EXPECT_EQ(log_->fired[0].event, "Timer.Remove");
    EXPECT_EQ(log_->fired[0].id, id);
    // GetTimer looks the record up by the id inside it, so a zeroed record carrying only the
    // removed id shows that the timer is gone.
    TimerRecord r{};
    r.id = id;
    EXPECT_EQ(timer_->GetTimer(&r), E_FAIL);
}

TEST_F(TimerStoreTest, UnknownIdsAreRefusedAndChangeNothing)
{
    Load();
    ULONG id = Add(3600 * kTicksPerSecond);
    log_->Take();
    // 0 was never issued, id + 1 has not been handed out yet, and 0xFFFFFFFF is the largest ULONG.
    // Each must fail every call that takes an id.
    for (ULONG bad : {0u, id + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(bad);
        TimerRecord r = Record(0);
        r.id = bad;
        EXPECT_EQ(timer_->AddRefTimer(bad), E_FAIL);
        EXPECT_EQ(timer_->ReleaseTimer(bad), E_FAIL);
        EXPECT_EQ(timer_->ChangeTimer(&r), E_FAIL);
        EXPECT_EQ(timer_->GetTimer(&r), E_FAIL);
    }
    EXPECT_EQ(timer_->ChangeTimer(nullptr), E_POINTER);
    EXPECT_EQ(timer_->GetTimer(nullptr), E_POINTER);
    EXPECT_EQ(timer_->GetTimerCount(nullptr), E_POINTER);
    EXPECT_EQ(Get(id).references, 1u);
    EXPECT_TRUE(log_->fired.empty());
}

TEST_F(TimerStoreTest, ChangeReplacesTheRecordAndRestartsTheLimit)
{
    Load();
    // The start lies 35 seconds back, with a 10-second period and a limit of 10. The expected 6
    // fits the runs at -35, -25, -15 and -5 being counted as already past: 10 - 4 = 6.
    ULONG id = Add(-35 * kTicksPerSecond, 10 * kTicksPerSecond, 10);
    ASSERT_EQ(Get(id).remaining, 6u);
    TimerRecord r = Get(id);
    r.stopAfter = 4;
    // ChangeTimer must not keep this value, because a change restarts the count at the new
    // stopAfter, 4.
    r.remaining = 99;
    // With the expiry ten minutes ahead, no run is already past, so the expected remaining is
    // exactly 4.
    zoraz::clock::TicksToSystemTime(Now() + 600 * kTicksPerSecond, &r.nextExpiry);
    log_->Take();
    ASSERT_EQ(timer_->ChangeTimer(&r), S_OK);
    EXPECT_EQ(r.remaining, 4u) << "in the caller's record too";
    EXPECT_EQ(Get(id).remaining, 4u);
    EXPECT_EQ(Get(id).stopAfter, 4u);
    ASSERT_EQ(log_->fired.size(), 1u);
    EXPECT_EQ(log_->fired[0].event, "Timer.Change");
}

TEST_F(TimerStoreTest, FreedSlotsAreReusedBeforeTheListGrows)
{
    Load();
    ULONG a = Add(3600 * kTicksPerSecond);
    ULONG b = Add(3600 * kTicksPerSecond);
    ULONG c = Add(3600 * kTicksPerSecond);
    ASSERT_EQ(timer_->ReleaseTimer(b), S_OK);
    ULONG d = Add(3600 * kTicksPerSecond);
    EXPECT_EQ(d, 4u) << "ids are never reused";
    // Enumeration follows slot order, not id order: d took b's freed slot between a and c.
    EXPECT_EQ(EnumeratedIds(), (std::vector<ULONG>{a, d, c}));
}

TEST_F(TimerStoreTest, TheListAndNextIdOutliveTheModule)
{
    Load();
    // a has a 60-second period and a limit of 2, and b gets a second holder. Releasing c removes
    // it, so only a and b are stored, while id 3 still counts as issued.
    ULONG a = Add(3600 * kTicksPerSecond, 60 * kTicksPerSecond, 2);
    ULONG b = Add(7200 * kTicksPerSecond);
    ASSERT_EQ(timer_->AddRefTimer(b), S_OK);
    ULONG c = Add(9000 * kTicksPerSecond);
    ASSERT_EQ(timer_->ReleaseTimer(c), S_OK);
    ASSERT_EQ(timer_->SetEnabled(FALSE), S_OK);
    TimerRecord ra = Get(a), rb = Get(b);
    Unload();

    RegKey key = RegKey::Open(HKEY_CURRENT_USER, kKey);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.ReadDword("NextID"), 4u) << "one more than the largest id issued";
    EXPECT_EQ(key.ReadDword("NumTimers"), 2u);
    EXPECT_EQ(key.ReadDword("Enabled"), 0u);
    const SYSTEMTIME& ta = ra.nextExpiry;
    const SYSTEMTIME& tb = rb.nextExpiry;
    // Expected value, 80 bytes: a with period 60 s, stopAfter 2, remaining 2 and one holder, then
    // b with no period or limit and two holders. Nothing is stored for c.
    EXPECT_EQ(key.ReadBinary("Timers"),
              Join({StoredRecord({ta.wYear, ta.wMonth, ta.wDayOfWeek, ta.wDay, ta.wHour, ta.wMinute, ta.wSecond,
                                  ta.wMilliseconds},
                                 60 * kTicksPerSecond, 2, 2, 1, a),
                    StoredRecord({tb.wYear, tb.wMonth, tb.wDayOfWeek, tb.wDay, tb.wHour, tb.wMinute, tb.wSecond,
                                  tb.wMilliseconds},
                                 0, 0, 0, 2, b)}));

    Load();
    EXPECT_EQ(timer_->IsEnabled(), S_FALSE);
    EXPECT_EQ(EnumeratedIds(), (std::vector<ULONG>{a, b}));
    EXPECT_EQ(Get(b).references, 2u);
    // Add gives 4 although the largest stored id is 2, so a stored NextID above the ids in use is
    // kept.
    EXPECT_EQ(Add(3600 * kTicksPerSecond), 4u);
}

TEST_F(TimerStoreTest, FirstStartRunsOnDefaultsAndLeavesThemStored)
{
    Load();
    EXPECT_EQ(timer_->IsEnabled(), S_OK);
    ULONG count = 9;
    ASSERT_EQ(timer_->GetTimerCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    Unload();
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, kKey);
    EXPECT_EQ(key.ReadDword("NextID"), 1u);
    EXPECT_EQ(key.ReadDword("NumTimers"), 0u);
    EXPECT_EQ(key.ReadDword("Enabled"), 1u);
}

TEST_F(TimerStoreTest, HandWrittenValuesLoad)
{
    // Seeds NextID 7, Enabled 0 and records with ids 4 and 6. Every field of the first record is
    // non-zero, so each one can be checked after loading.
    WriteSettings(7, 2,
                  Join({StoredRecord({2026, 3, 2, 10, 10, 30, 15, 250}, 36'000'000'000ull, 5, 3, 2, 4),
                        StoredRecord({2027, 1, 5, 1, 0, 0, 0, 0}, 0, 0, 0, 1, 6)}),
                  0);
    Load();
    EXPECT_EQ(timer_->IsEnabled(), S_FALSE);
    ASSERT_EQ(EnumeratedIds(), (std::vector<ULONG>{4, 6}));
    TimerRecord r = Get(4);
    EXPECT_EQ(r.nextExpiry.wYear, 2026);
    EXPECT_EQ(r.nextExpiry.wHour, 10);
    EXPECT_EQ(r.nextExpiry.wMinute, 30);
    EXPECT_EQ(r.nextExpiry.wSecond, 15);
    EXPECT_EQ(r.nextExpiry.wMilliseconds, 250);
    EXPECT_EQ(r.period, 36'000'000'000ull);
    EXPECT_EQ(r.stopAfter, 5u);
    EXPECT_EQ(r.remaining, 3u);
    EXPECT_EQ(r.references, 2u);
    EXPECT_EQ(Add(3600 * kTicksPerSecond), 7u);
}

TEST_F(TimerStoreTest, ATimersValueLoadsOnlyTheWholeRecordsItHolds)
{
    // Two records that differ only in id, so the ids that come back show which records were
    // loaded.
    const std::vector<BYTE> one = StoredRecord({2027, 1, 5, 1, 0, 0, 0, 0}, 0, 0, 0, 1, 1);
    const std::vector<BYTE> two = StoredRecord({2027, 1, 5, 1, 0, 0, 0, 0}, 0, 0, 0, 1, 2);
    // Two whole records plus the first 20 bytes of a third: 100 bytes, half a record past the
    // second.
    std::vector<BYTE> twoAndAHalf = Join({one, two, std::vector<BYTE>(one.begin(), one.begin() + 20)});
    struct Case {
        const char* name;
        std::optional<DWORD> numTimers;
        std::optional<std::vector<BYTE>> timers;
        std::vector<ULONG> ids;
    };
    // In every case the number loaded is the smaller of the NumTimers claim and the whole 40-byte
    // records present, for example min(3, 2) = 2 and min(0xFFFFFFFF, 1) = 1. A missing or empty
    // Timers value loads nothing.
    const Case cases[] = {
        {"three claimed, two and a half present", 3, twoAndAHalf, {1, 2}},
        {"four billion claimed, one present", 0xFFFFFFFFu, one, {1}},
        {"two claimed, no value", 2, std::nullopt, {}},
        {"two claimed, an empty value", 2, std::vector<BYTE>{}, {}},
        {"one claimed, two present", 1, Join({one, two}), {1}},
        {"none claimed, two present", 0, Join({one, two}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTree(HKEY_CURRENT_USER, kKey);
        WriteSettings(10, c.numTimers, c.timers);
        Load();
        EXPECT_EQ(EnumeratedIds(), c.ids);
        ULONG count = 0;
        timer_->GetTimerCount(&count);
        EXPECT_EQ(count, c.ids.size());
        Unload();
    }
}

TEST_F(TimerStoreTest, StoredIdsAreNeverHandedOutAgain)
{
    const std::vector<BYTE> timers = Join({StoredRecord({2027, 1, 5, 1, 0, 0, 0, 0}, 0, 0, 0, 1, 5),
                                           StoredRecord({2027, 1, 5, 1, 0, 0, 0, 0}, 0, 0, 0, 1, 9)});
    for (std::optional<DWORD> nextId : {std::optional<DWORD>(1), std::optional<DWORD>(0), std::optional<DWORD>()}) {
        SCOPED_TRACE(nextId ? std::to_string(*nextId) : "missing");
        RegDeleteTree(HKEY_CURRENT_USER, kKey);
        WriteSettings(nextId, 2, timers);
        Load();
        // In each case the next id is one past the largest stored id, 9 + 1 = 10, so a low or
        // missing NextID cannot hand out 5 or 9 again.
        EXPECT_EQ(Add(3600 * kTicksPerSecond), 10u);
        Unload();
    }
}

TEST_F(TimerStoreTest, EnumeratorsAreSnapshotsOfAllOrNothing)
{
    Load();
    ULONG a = Add(3600 * kTicksPerSecond);
    ULONG b = Add(3600 * kTicksPerSecond);
    ComPtr<IEnumZorazTimers> e;
    // The enumerator keeps the list as it stood here, holding a and b.
    ASSERT_EQ(timer_->EnumTimers(e.Put()), S_OK);
    Add(3600 * kTicksPerSecond);  // not in the snapshot
    TimerRecord r[3]{};
    ULONG fetched = 0;
    // Asking for 3 when only 2 remain returns S_FALSE, fetches nothing and leaves the position
    // where it was. A request is met in full or not at all.
    EXPECT_EQ(e->Next(3, r, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Next(1, r, nullptr), E_POINTER);
    // Skip is all-or-nothing too: skipping 3 of 2 fails without moving, as the Skip(1) and clone
    // below show by landing on b.
    EXPECT_EQ(e->Skip(3), S_FALSE);
    ASSERT_EQ(e->Skip(1), S_OK);
    ComPtr<IEnumZorazTimers> clone;
    ASSERT_EQ(e->Clone(clone.Put()), S_OK);
    ASSERT_EQ(clone->Next(1, r, &fetched), S_OK);
    EXPECT_EQ(r[0].id, b);
    EXPECT_EQ(clone->Next(1, r, &fetched), S_FALSE);
    ASSERT_EQ(e->Reset(), S_OK);
    ASSERT_EQ(e->Next(2, r, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(r[0].id, a);
    EXPECT_EQ(r[1].id, b);
}

TEST_F(TimerStoreTest, TheModuleNamesItselfAndItsPage)
{
    Load();
    char name[6] = {};
    ASSERT_EQ(timer_->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "Timer");
    char shortName[4] = {};
    ASSERT_EQ(timer_->GetName(shortName, sizeof shortName), S_OK);
    EXPECT_STREQ(shortName, "Tim");
    CLSID clsid{};
    ASSERT_EQ(timer_->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Timer);
    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(timer_.As(&pages), S_OK);
    CAUUID list{};
    // GetPages allocates the array with the COM task allocator, so the caller frees pElems.
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    ASSERT_EQ(list.cElems, 1u);
    EXPECT_EQ(list.pElems[0], CLSID_TmrPropPage1);
    CoTaskMemFree(list.pElems);
}

}  // namespace
}  // namespace timertest
