// The enumerator rules, once, over every enumerator of the system: the kernel's four, the
// timers', the reminders' and the capture-graph layer's two. Each runs the same tables of Next
// and Skip cases against its own interface's documented moves: all or nothing (modules, events,
// timers, pills, appointments) or up to the count (connections, connection points, pins,
// monikers). Skip answers S_FALSE exactly when fewer records remained than it was asked to skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "SDK/reminders/snapshot_enum.h"
#include "SDK/timer/timer_enum.h"
#include "interfaces/medication.h"
#include "kernel/enumerators.h"
#include "platform/com/unknown_impl.h"
#include "platform/media/list_enumerator.h"

// Named, so that each case reads as enumerators::<Case> in the test list.
namespace enumerators {

constexpr int kSize = 3;  // every enumerator under test holds records 0, 1 and 2

// Objects handed out through interface pointers; each knows its place in the list, and the
// count of live ones shows that every reference handed out was given back.
struct Counted {
    explicit Counted(int i) : index(i) { ++live; }
    ~Counted() { --live; }
    int index;
    static inline int live = 0;
};

class FakeSink final : public zoraz::com::UnknownImpl<FakeSink, IZorazEventSink>, public Counted {
public:
    using Counted::Counted;
    HRESULT OnEvent(LONG, LONG) override { return S_OK; }

private:
    ~FakeSink() override = default;
};

class FakePoint final : public zoraz::com::UnknownImpl<FakePoint, IConnectionPoint>, public Counted {
public:
    using Counted::Counted;
    HRESULT GetConnectionInterface(IID*) override { return E_NOTIMPL; }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    HRESULT Advise(IUnknown*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    ~FakePoint() override = default;
};

class FakePin final : public zoraz::com::UnknownImpl<FakePin, IPin>, public Counted {
public:
    using Counted::Counted;
    HRESULT ConnectedTo(IPin**) override { return E_NOTIMPL; }
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT QueryPinInfo(PIN_INFO*) override { return E_NOTIMPL; }
    HRESULT QueryDirection(PIN_DIRECTION*) override { return E_NOTIMPL; }

private:
    ~FakePin() override = default;
};

class FakeMoniker final : public zoraz::com::UnknownImpl<FakeMoniker, IMoniker>, public Counted {
public:
    using Counted::Counted;
    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT IsEqual(IMoniker*) override { return E_NOTIMPL; }

private:
    ~FakeMoniker() override = default;
};

// --- One case type per enumerator: how to make one over 0..2, and read a record's place. -----

struct KernelModules {
    static constexpr bool kWhole = true, kClearsFetched = true, kOkWhenAny = false;
    using Enum = IEnumModules;
    using Record = ModuleRecord;
    static HRESULT Make(Enum** out)
    {
        std::vector<zoraz::kernel::ModuleItem> items(kSize);
        for (int i = 0; i < kSize; ++i)
            std::snprintf(items[i].name.data(), items[i].name.size(), "Module %d", i);
        return zoraz::kernel::ModuleEnum::Create(std::move(items), out);
    }
    static int Key(const Record& r) { return r.name[7] - '0'; }
    static void Drop(Record&) {}
};

struct KernelEvents {
    static constexpr bool kWhole = true, kClearsFetched = true, kOkWhenAny = false;
    using Enum = IEnumZorazEvents;
    using Record = EventRecord;
    static HRESULT Make(Enum** out)
    {
        std::vector<EventRecord> items(kSize);
        for (int i = 0; i < kSize; ++i)
            items[i].id = items[i].endId = i;
        return zoraz::kernel::EventEnum::Create(std::move(items), out);
    }
    static int Key(const Record& r) { return r.id; }
    static void Drop(Record&) {}
};

struct KernelConnections {
    static constexpr bool kWhole = false, kClearsFetched = false, kOkWhenAny = true;
    using Enum = IEnumConnections;
    using Record = CONNECTDATA;
    static HRESULT Make(Enum** out)
    {
        std::vector<zoraz::kernel::ConnectionItem> items;
        for (int i = 0; i < kSize; ++i)
            items.push_back({FakeSink::Make(i), static_cast<DWORD>(i)});
        return zoraz::kernel::ConnectionEnum::Create(std::move(items), out);
    }
    static int Key(const Record& r)
    {
        EXPECT_EQ(static_cast<FakeSink*>(static_cast<IZorazEventSink*>(r.pUnk))->index, static_cast<int>(r.dwCookie));
        return static_cast<int>(r.dwCookie);
    }
    static void Drop(Record& r) { r.pUnk->Release(); }
};

// Enumerators that hand out interface pointers to fakes of type F.
template <class F, class I>
struct PointerRecords {
    using Record = I*;
    static std::vector<ComPtr<I>> Items()
    {
        std::vector<ComPtr<I>> items;
        for (int i = 0; i < kSize; ++i)
            items.push_back(F::Make(i));
        return items;
    }
    static int Key(const Record& r) { return static_cast<F*>(r)->index; }
    static void Drop(Record& r) { r->Release(); }
};

struct KernelConnectionPoints : PointerRecords<FakePoint, IConnectionPoint> {
    static constexpr bool kWhole = false, kClearsFetched = false, kOkWhenAny = true;
    using Enum = IEnumConnectionPoints;
    static HRESULT Make(Enum** out) { return zoraz::kernel::ConnectionPointEnum::Create(Items(), out); }
};

struct MediaPins : PointerRecords<FakePin, IPin> {
    static constexpr bool kWhole = false, kClearsFetched = false, kOkWhenAny = false;
    using Enum = IEnumPins;
    static HRESULT Make(Enum** out) { return zoraz::media::PinEnumerator::Create(Items(), out); }
};

struct MediaMonikers : PointerRecords<FakeMoniker, IMoniker> {
    static constexpr bool kWhole = false, kClearsFetched = false, kOkWhenAny = false;
    using Enum = IEnumMoniker;
    static HRESULT Make(Enum** out) { return zoraz::media::MonikerEnumerator::Create(Items(), out); }
};

struct Timers {
    static constexpr bool kWhole = true, kClearsFetched = false, kOkWhenAny = false;
    using Enum = IEnumZorazTimers;
    using Record = TimerRecord;
    static HRESULT Make(Enum** out)
    {
        std::vector<TimerRecord> items(kSize);
        for (int i = 0; i < kSize; ++i)
            items[i].id = static_cast<ULONG>(i);
        return zoraz::timer::TimerEnum::Create(std::move(items), out);
    }
    static int Key(const Record& r) { return static_cast<int>(r.id); }
    static void Drop(Record&) {}
};

// The reminders' enumerator with a record conversion that copies the id only (the modules'
// own conversions, texts and all, are tested with the modules).
struct IdOnly {
    static HRESULT ToRecord(const ULONG& entry, PillRecord* record)
    {
        *record = PillRecord{};
        record->id = entry;
        return S_OK;
    }
    static void FreeRecord(PillRecord*) {}
};

struct Reminders {
    static constexpr bool kWhole = true, kClearsFetched = false, kOkWhenAny = false;
    using Enum = IEnumZorazPills;
    using Record = PillRecord;
    static HRESULT Make(Enum** out)
    {
        return zoraz::reminders::SnapshotEnumerator<IEnumZorazPills, ULONG, PillRecord, IdOnly>::Create({0, 1, 2}, out);
    }
    static int Key(const Record& r) { return static_cast<int>(r.id); }
    static void Drop(Record&) {}
};

template <class Case>
class EnumeratorTest : public testing::Test {
protected:
    using Enum = typename Case::Enum;
    using Record = typename Case::Record;

    void SetUp() override { ASSERT_EQ(Case::Make(e_.Put()), S_OK); }
    void TearDown() override
    {
        e_ = nullptr;
        EXPECT_EQ(Counted::live, 0) << "a reference handed out was never given back, or one too many";
    }

    // Moves to `position` by Reset and Skip.
    void Seek(int position)
    {
        ASSERT_EQ(e_->Reset(), S_OK);
        ASSERT_EQ(e_->Skip(static_cast<ULONG>(position)), S_OK);
    }

    // Where the enumerator stands: the place of the record Next hands out, kSize at the end.
    static int Position(Enum* e)
    {
        Record record{};
        ULONG fetched = 0;
        const HRESULT hr = e->Next(1, &record, &fetched);
        if (hr == S_FALSE)
            return kSize;
        EXPECT_EQ(hr, S_OK);
        const int key = Case::Key(record);
        Case::Drop(record);
        return key;
    }

    ComPtr<Enum> e_;
};

using Enumerators = testing::Types<KernelModules, KernelEvents, KernelConnections, KernelConnectionPoints,
                                   Timers, Reminders, MediaPins, MediaMonikers>;
TYPED_TEST_SUITE(EnumeratorTest, Enumerators);

struct SkipCase {
    const char* what;
    int start;
    ULONG count;
    HRESULT hr;
    int wholeAfter;  // where an all-or-nothing enumerator stands afterwards
    int upToAfter;   // where an up-to enumerator stands afterwards
};

constexpr SkipCase kSkipCases[] = {
    {"nothing, at the start", 0, 0, S_OK, 0, 0},
    {"part of what remains", 0, 2, S_OK, 2, 2},
    {"exactly all, from the start", 0, 3, S_OK, 3, 3},
    {"exactly what remains, from the middle", 1, 2, S_OK, 3, 3},
    {"one more than remains", 2, 2, S_FALSE, 2, 3},
    {"more than there are", 0, 4, S_FALSE, 0, 3},
    {"nothing, at the end", 3, 0, S_OK, 3, 3},
    {"one, at the end", 3, 1, S_FALSE, 3, 3},
};

TYPED_TEST(EnumeratorTest, SkipAnswersByWhatRemained)
{
    for (const SkipCase& c : kSkipCases) {
        SCOPED_TRACE(c.what);
        this->Seek(c.start);
        EXPECT_EQ(this->e_->Skip(c.count), c.hr);
        EXPECT_EQ(this->Position(this->e_.Get()), TypeParam::kWhole ? c.wholeAfter : c.upToAfter);
    }
}

struct NextCase {
    const char* what;
    int start;
    ULONG count;
};

constexpr NextCase kNextCases[] = {
    {"nothing", 0, 0},
    {"part of what remains", 0, 2},
    {"exactly what remains", 1, 2},
    {"one more than remains", 2, 2},
    {"one, at the end", 3, 1},
};

TYPED_TEST(EnumeratorTest, NextCopiesByTheInterfacesMove)
{
    using Record = typename TypeParam::Record;
    constexpr ULONG kUntouched = 77;
    for (const NextCase& c : kNextCases) {
        SCOPED_TRACE(c.what);
        this->Seek(c.start);
        Record records[4]{};
        ULONG fetched = kUntouched;
        const HRESULT hr = this->e_->Next(c.count, records, &fetched);

        const int remaining = kSize - c.start;
        const bool refused = TypeParam::kWhole && static_cast<int>(c.count) > remaining;
        const int copied = refused ? 0 : std::min<int>(static_cast<int>(c.count), remaining);
        HRESULT expected = copied == static_cast<int>(c.count) ? S_OK : S_FALSE;
        if (TypeParam::kOkWhenAny && copied > 0)
            expected = S_OK;
        EXPECT_EQ(hr, expected);
        if (refused)
            EXPECT_EQ(fetched, TypeParam::kClearsFetched ? 0u : kUntouched);
        else
            EXPECT_EQ(fetched, static_cast<ULONG>(copied));
        for (int i = 0; i < copied; ++i) {
            EXPECT_EQ(TypeParam::Key(records[i]), c.start + i);
            TypeParam::Drop(records[i]);
        }
        EXPECT_EQ(this->Position(this->e_.Get()), refused ? c.start : std::min(kSize, c.start + copied));
    }
}

TYPED_TEST(EnumeratorTest, NullPointersAreRefused)
{
    using Record = typename TypeParam::Record;
    Record records[2]{};
    ULONG fetched = 0;
    EXPECT_EQ(this->e_->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(this->e_->Next(2, records, nullptr), E_POINTER);
    // One record needs no fetched count when the enumerator moves up to the count.
    const HRESULT one = this->e_->Next(1, records, nullptr);
    if (TypeParam::kWhole) {
        EXPECT_EQ(one, E_POINTER);
    } else {
        ASSERT_EQ(one, S_OK);
        EXPECT_EQ(TypeParam::Key(records[0]), 0);
        TypeParam::Drop(records[0]);
    }
    EXPECT_EQ(this->e_->Clone(nullptr), E_POINTER);
}

TYPED_TEST(EnumeratorTest, ACloneStartsWhereItsOriginalStandsAndMovesAlone)
{
    this->Seek(1);
    ComPtr<typename TypeParam::Enum> clone;
    ASSERT_EQ(this->e_->Clone(clone.Put()), S_OK);
    EXPECT_EQ(this->Position(clone.Get()), 1);
    EXPECT_EQ(this->Position(clone.Get()), 2);
    EXPECT_EQ(this->Position(this->e_.Get()), 1);
    // The clone keeps the snapshot when the original goes.
    this->e_ = nullptr;
    EXPECT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(this->Position(clone.Get()), 0);
}

}  // namespace enumerators
