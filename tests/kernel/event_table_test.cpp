// Registering, looking up, naming, removing and listing events.
#include <memory>

#include "interfaces/event_names.h"
#include "platform/com/taskmem.h"
#include "tests/kernel/kernel_fixture.h"

namespace kerneltest {
namespace {

using Lines = std::vector<std::string>;

// Helpers that read the event table back through the kernel's own methods.
class EventTable : public KernelTest {
protected:
    // GetEventName as a std::string, or "<error>" when it fails.
    std::string NameOf(LONG id)
    {
        // The kernel allocates the returned name with task memory; it is copied and then freed
        // with CoTaskMemFree. On failure the name stays null, so nothing is freed.
        char* name = nullptr;
        if (FAILED(kernel_->GetEventName(id, &name)))
            return "<error>";
        std::string text = name;
        CoTaskMemFree(name);
        return text;
    }

    std::vector<EventRecord> Records()
    {
        ComPtr<IEnumZorazEvents> events;
        EXPECT_EQ(kernel_->EnumEvents(events.Put()), S_OK);
        std::vector<EventRecord> records;
        EventRecord record{};
        ULONG fetched = 0;
        // If EnumEvents fails, events stays empty and the loop is skipped, giving an empty list on
        // top of the reported failure.
        while (events && events->Next(1, &record, &fetched) == S_OK)
            records.push_back(record);
        return records;
    }
};

// Base events hold ids 1 to 4. Registrations start at 65536, and each one given an end-id pointer
// here takes two ids: Timer.Expire 65536, AV.Video 65537 and 65538, AV.Capture 65539 and 65540.
TEST_F(EventTable, NumbersRegistrationsFrom65536AndPairsTakeTwoIds)
{
    LONG id = 0, endId = 0;
    ASSERT_EQ(kernel_->RegisterEvent(kEventTimerExpire, &id, nullptr), S_OK);
    EXPECT_EQ(id, 65536);
    ASSERT_EQ(kernel_->RegisterEvent(kEventAVVideo, &id, &endId), S_OK);
    EXPECT_EQ(id, 65537);
    EXPECT_EQ(endId, 65538);
    ASSERT_EQ(kernel_->RegisterEvent(kEventAVCapture, &id, &endId), S_OK);
    EXPECT_EQ(id, 65539);
    EXPECT_EQ(endId, 65540);

    struct Lookup {
        const char* name;
        HRESULT result;
        LONG id;
        LONG endId;  // what a given end-id pointer receives (-1: left alone)
    };
    // A pair's plain name fills both ids; "+" gives only the start id and "-" only the end id. A
    // single event answers both prefixes with its one id. Lookups are case-sensitive and
    // whole-name only, and a failed lookup sets the id to 0.
    const Lookup lookups[] = {
        {"Timer.Expire", S_OK, 65536, 65536},  {"AV.Video", S_OK, 65537, 65538},
        {"+AV.Video", S_OK, 65537, -1},        {"-AV.Video", S_OK, 65538, -1},
        {"+Timer.Expire", S_OK, 65536, -1},    {"-Timer.Expire", S_OK, 65536, -1},
        {"Base.NewModule", S_OK, 3, 3},        {"Base.NewEvent", S_OK, 1, 1},
        {"timer.expire", E_FAIL, 0, -1},       {"Timer", E_FAIL, 0, -1},
        {"", E_FAIL, 0, -1},                   {"+", E_FAIL, 0, -1},
    };
    for (const Lookup& l : lookups) {
        LONG gotId = -1, gotEnd = -1;
        EXPECT_EQ(kernel_->GetEventId(l.name, &gotId, &gotEnd), l.result) << l.name;
        EXPECT_EQ(gotId, l.id) << l.name;
        EXPECT_EQ(gotEnd, l.endId) << l.name;
    }

    // A pair's start id is named "+name" and its end id "-name"; a single event keeps its plain
    // name. Ids 0 and -1 and the first unused id all fail.
    const std::pair<LONG, const char*> names[] = {
        {65536, "Timer.Expire"}, {65537, "+AV.Video"}, {65538, "-AV.Video"}, {65540, "-AV.Capture"},
        {3, "Base.NewModule"},   {4, "Base.RemoveModule"}, {0, "<error>"},  {65541, "<error>"},
        {-1, "<error>"},
    };
    for (const auto& [eventId, name] : names)
        EXPECT_EQ(NameOf(eventId), name) << eventId;
}

TEST_F(EventTable, RefusesBadArgumentsClearly)
{
    LONG id = 0;
    char* name = nullptr;
    EXPECT_EQ(kernel_->RegisterEvent(nullptr, &id, nullptr), E_POINTER);
    EXPECT_EQ(kernel_->RegisterEvent("X.Y", nullptr, nullptr), E_POINTER);
    // A name that only a lookup may begin with.
    EXPECT_EQ(kernel_->RegisterEvent("+X.Y", &id, nullptr), E_INVALIDARG);
    EXPECT_EQ(kernel_->RegisterEvent("-X.Y", &id, nullptr), E_INVALIDARG);
    // Unlike RegisterEvent, a null name here is an invalid argument, not E_POINTER.
    EXPECT_EQ(kernel_->GetEventId(nullptr, &id, nullptr), E_INVALIDARG);
    EXPECT_EQ(kernel_->GetEventId("Base.NewEvent", nullptr, nullptr), E_POINTER);
    EXPECT_EQ(kernel_->GetEventName(1, nullptr), E_POINTER);
    EXPECT_EQ(kernel_->GetEventName(99, &name), E_FAIL);
    EXPECT_EQ(name, nullptr);
    // Id 0 and the not-yet-used 65536 give E_FAIL, while base ids 1 to 4 give E_INVALIDARG.
    EXPECT_EQ(kernel_->UnregisterEvent(0), E_FAIL);
    EXPECT_EQ(kernel_->UnregisterEvent(65536), E_FAIL);
    // The base events belong to the kernel.
    EXPECT_EQ(kernel_->UnregisterEvent(3), E_INVALIDARG);
    EXPECT_EQ(kernel_->GetEventId("Base.NewModule", &id, nullptr), S_OK);
    EXPECT_EQ(kernel_->EnumEvents(nullptr), E_POINTER);
    // Nothing was registered by any of it.
    EXPECT_EQ(Records().size(), 4u);
    // None of the failed calls used up an id, so the first real registration still gets 65536.
    ASSERT_EQ(kernel_->RegisterEvent("X.Y", &id, nullptr), S_OK);
    EXPECT_EQ(id, 65536);
}

TEST_F(EventTable, RemovesByIdOrEndIdAndNeverReusesAnId)
{
    LONG timer = 0, video = 0, videoEnd = 0, motion = 0;
    ASSERT_EQ(kernel_->RegisterEvent(kEventTimerExpire, &timer, nullptr), S_OK);
    ASSERT_EQ(kernel_->RegisterEvent(kEventAVVideo, &video, &videoEnd), S_OK);
    ASSERT_EQ(kernel_->RegisterEvent(kEventMotionDetect, &motion, nullptr), S_OK);

    ASSERT_EQ(kernel_->UnregisterEvent(videoEnd), S_OK);  // the end id names the whole pair
    // The pair was removed through its end id, so its start id no longer names anything.
    EXPECT_EQ(kernel_->UnregisterEvent(video), E_FAIL);
    ASSERT_EQ(kernel_->UnregisterEvent(timer), S_OK);
    LONG id = 0;
    EXPECT_EQ(kernel_->GetEventId(kEventAVVideo, &id, nullptr), E_FAIL);
    EXPECT_EQ(NameOf(videoEnd), "<error>");

    // New registrations take the freed entries, first one first, with fresh ids.
    LONG a = 0, b = 0, bEnd = 0;
    // Timer took 65536, video 65537 and 65538, and motion 65539, so a = 65540, b = 65541 and bEnd
    // = 65542; A.New fills timer's freed entry and B.New fills video's.
    ASSERT_EQ(kernel_->RegisterEvent("A.New", &a, nullptr), S_OK);
    ASSERT_EQ(kernel_->RegisterEvent("B.New", &b, &bEnd), S_OK);
    EXPECT_EQ(a, motion + 1);
    EXPECT_EQ(b, motion + 2);
    EXPECT_EQ(bEnd, motion + 3);

    // Records come in table order, not id order, so the reused entries come before Motion.Detect.
    std::vector<std::pair<std::u16string, LONG>> listed;
    for (const EventRecord& r : Records())
        listed.emplace_back(r.name, r.id);
    const std::vector<std::pair<std::u16string, LONG>> expected = {
        {u"Base.NewEvent", 1}, {u"Base.RemoveEvent", 2}, {u"Base.NewModule", 3}, {u"Base.RemoveModule", 4},
        {u"A.New", a},         {u"B.New", b},            {u"Motion.Detect", motion},
    };
    EXPECT_EQ(listed, expected);
}

// Duplicate names are not merged: lookup returns the earliest entry, and once that entry is
// removed, the next one.
TEST_F(EventTable, SameNameTwiceMakesTwoEntriesAndTheFirstIsFound)
{
    LONG first = 0, second = 0, id = 0;
    ASSERT_EQ(kernel_->RegisterEvent("Dup.Event", &first, nullptr), S_OK);
    ASSERT_EQ(kernel_->RegisterEvent("Dup.Event", &second, nullptr), S_OK);
    EXPECT_NE(first, second);
    ASSERT_EQ(kernel_->GetEventId("Dup.Event", &id, nullptr), S_OK);
    EXPECT_EQ(id, first);
    ASSERT_EQ(kernel_->UnregisterEvent(first), S_OK);
    ASSERT_EQ(kernel_->GetEventId("Dup.Event", &id, nullptr), S_OK);
    EXPECT_EQ(id, second);
}

// Names are cut to 63 UTF-16 units: "Long." plus 58 x is 63. Sixty-two c plus a surrogate pair
// would be 64, so the pair is dropped whole. Each invalid byte becomes U+FFFD.
TEST_F(EventTable, ListsEventsAsUtf16SnapshotsCutTo63Characters)
{
    LONG id = 0, endId = 0;
    const std::string longName = "Long." + std::string(100, 'x');
    ASSERT_EQ(kernel_->RegisterEvent(longName.c_str(), &id, nullptr), S_OK);
    ASSERT_EQ(kernel_->RegisterEvent("Zeit.Ü\xF0\x9F\x95\x92", &id, &endId), S_OK);  // Ü and U+1F552
    // 62 characters then a character that needs two UTF-16 units: it does not fit whole.
    const std::string cut = std::string(62, 'c') + "\xF0\x9F\x95\x92";
    ASSERT_EQ(kernel_->RegisterEvent(cut.c_str(), &id, nullptr), S_OK);
    ASSERT_EQ(kernel_->RegisterEvent("Bad.\xFF\xC3", &id, nullptr), S_OK);

    ComPtr<IEnumZorazEvents> events;
    ASSERT_EQ(kernel_->EnumEvents(events.Put()), S_OK);
    // Registered after the snapshot: not in it.
    ASSERT_EQ(kernel_->RegisterEvent("Late.Event", &id, nullptr), S_OK);

    EventRecord records[8] = {};
    ULONG fetched = 0;
    EXPECT_EQ(events->Next(9, records, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // Skipping the four base events leaves exactly the four registered before the snapshot;
    // Late.Event is absent.
    ASSERT_EQ(events->Skip(4), S_OK);
    ASSERT_EQ(events->Next(4, records, &fetched), S_OK);
    ASSERT_EQ(fetched, 4u);
    EXPECT_EQ(std::u16string(records[0].name), u"Long." + std::u16string(58, u'x'));
    EXPECT_EQ(records[0].id, 65536);
    EXPECT_EQ(records[0].endId, 65536);
    EXPECT_EQ(std::u16string(records[1].name), u"Zeit.\u00DC\U0001F552");
    EXPECT_EQ(records[1].id, 65537);
    EXPECT_EQ(records[1].endId, 65538);
    EXPECT_EQ(std::u16string(records[2].name), std::u16string(62, u'c'));
    EXPECT_EQ(std::u16string(records[3].name), u"Bad.\uFFFD\uFFFD");
    EXPECT_EQ(events->Next(1, records, &fetched), S_FALSE);
    EXPECT_EQ(events->Skip(1), S_FALSE);

    ComPtr<IEnumZorazEvents> clone;
    // Reset and Skip(3) put the clone at the fourth entry, the base event with id 4.
    ASSERT_EQ(events->Reset(), S_OK);
    ASSERT_EQ(events->Skip(3), S_OK);
    ASSERT_EQ(events->Clone(clone.Put()), S_OK);
    ASSERT_EQ(clone->Next(1, records, &fetched), S_OK);
    EXPECT_EQ(std::u16string(records[0].name), u"Base.RemoveModule");
}

}  // namespace
}  // namespace kerneltest
