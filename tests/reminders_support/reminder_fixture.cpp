// The reminder modules' test fixture.
#include "tests/reminders_support/reminder_fixture.h"

#include <QString>
#include <filesystem>

#include "interfaces/event_names.h"
#include "platform/clock/local_time.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"
#include "tests/reminders_support/fake_servers.h"
#include "tests/support/kernel_session.h"

namespace remindertest {

bool ServerBuilt(const char* name)
{
    return std::filesystem::exists(zoraz::test::BinPath(name));
}

// The destructor body runs before env_ and kernel_ are destroyed, so every module is removed while
// the test environment still exists.
ReminderTest::~ReminderTest()
{
    StopKernel();
}

void ReminderTest::Register(const char* moduleServer, Voice voice)
{
    // The voice picks which server is registered for speech; the other three servers are the same
    // in both cases.
    const char* speech = voice == Voice::Real ? "Sayfold.so" : "RecordingSpeech.so";
    // ASSERT_EQ returns from Register at the first failure, so the servers after it stay
    // unregistered.
    for (const char* server : {"Hubcore.so", "Ticklet.so", speech, moduleServer})
        ASSERT_EQ(zoraz::test::RegisterServer(server), S_OK) << server;
}

void ReminderTest::StartKernel()
{
    // A previous kernel is shut down first, so its modules run Terminate before the new one
    // starts.
    StopKernel();
    ASSERT_EQ(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                               kernel_.PutVoid()),
              S_OK);
}

void ReminderTest::StopKernel()
{
    if (!kernel_)
        return;
    // Remove the last loaded first, as the program does with the modules it loaded, so a
    // reminder goes before the timer and speech modules it loaded for itself.
    zoraz::test::RemoveAllModules(kernel_.Get());
    kernel_.Reset();
}

ULONG ReminderTest::AddTimer(double seconds)
{
    TimerRecord t{};
    // Now plus the seconds in clock ticks, truncated: 1.5 seconds is 1.5 × kTicksPerSecond ticks
    // ahead.
    int64_t at = zoraz::clock::NowTicks() + static_cast<int64_t>(seconds * zoraz::clock::kTicksPerSecond);
    EXPECT_TRUE(zoraz::clock::TicksToSystemTime(at, &t.nextExpiry));
    ComPtr<IZorazTimer> timers = Find<IZorazTimer>();
    EXPECT_TRUE(timers);
    // Without a timer module the id is 0, the same value a missing timer reports.
    if (!timers)
        return 0;
    EXPECT_EQ(timers->AddTimer(&t), S_OK);
    return t.id;
}

TimerRecord ReminderTest::GetTimer(ULONG id)
{
    TimerRecord t{};
    t.id = id;
    // A zeroed record when there is no timer module or the lookup fails, so id 0 marks a timer
    // that does not exist.
    if (ComPtr<IZorazTimer> timers = Find<IZorazTimer>(); !timers || FAILED(timers->GetTimer(&t)))
        t = TimerRecord{};
    return t;
}

long ReminderTest::TimerReferences(ULONG id)
{
    TimerRecord t = GetTimer(id);
    return t.id == 0 ? -1 : static_cast<long>(t.references);
}

void ReminderTest::FireExpire(ULONG timerId)
{
    LONG id = 0;
    // The event id is looked up by name on each call; the result of FireEvent is not checked.
    ASSERT_EQ(kernel_->GetEventId(kEventTimerExpire, &id, nullptr), S_OK);
    kernel_->FireEvent(id, static_cast<LONG_PTR>(timerId));
}

std::vector<std::string> ReminderTest::TakeSpoken()
{
    std::vector<std::string> out;
    ComPtr<IZorazSpeech> speech = Find<IZorazSpeech>();
    ComPtr<IRecordingSpeech> recorder;
    // With Voice::Real the speech module has no recording interface, so this fails the test.
    if (!speech || FAILED(speech.As(&recorder))) {
        ADD_FAILURE() << "no recording voice is loaded";
        return out;
    }
    ULONG count = 0;
    recorder->GetSpokenCount(&count);
    for (ULONG i = 0; i < count; ++i) {
        char16_t* text = nullptr;
        recorder->GetSpoken(i, &text);
        // Each UTF-16 text is turned into UTF-8 through QString, then its task-memory copy is
        // freed.
        out.push_back(QString::fromUtf16(text).toStdString());
        CoTaskMemFree(text);
    }
    // Clearing makes the next TakeSpoken return only what was said after this call.
    recorder->Clear();
    return out;
}

std::vector<ComPtr<IUnknown>> ReminderTest::FrameObjects()
{
    std::vector<ComPtr<IUnknown>> out;
    CAUUID pages{};
    IUnknown** objects = nullptr;
    ULONG count = 0;
    if (FAILED(kernel_->GetPropertyPages(&pages, &objects, &count)))
        return out;
    for (ULONG i = 0; i < count; ++i)
        out.push_back(ComPtr<IUnknown>::Adopt(objects[i]));
    CoTaskMemFree(objects);
    CoTaskMemFree(pages.pElems);
    return out;
}

}  // namespace remindertest
