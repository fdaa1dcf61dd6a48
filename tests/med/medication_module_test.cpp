// The medication reminder loaded through the real kernel: reminders, timer references, the
// interface's checks, the snapshot enumerator, settings and the list across restarts.
#include <gtest/gtest.h>

#include "framework/settings.h"
#include "interfaces/module_names.h"
#include "platform/com/taskmem.h"
#include "tests/med/med_fixture.h"

namespace medtest {
namespace {

using Spoken = std::vector<std::string>;

// Each listing of the expired timer gives one reminder per repeat. Pills are reminded in the order
// they were added, so Zinc, which lists morning twice with repeats at 2, speaks four times, after
// Aspirin's two and Iron's two.
TEST_F(MedicationTest, ExpiryRemindsEveryListingRepeatsTimesInListOrder)
{
    ULONG morning = AddTimer(3600), evening = AddTimer(7200);
    ASSERT_EQ(med_->SetPrompt("Take $n ($d)"), S_OK);
    ASSERT_EQ(med_->SetRepeats(2), S_OK);
    AddPill("Aspirin", "one tablet", {morning});
    // A missing description expands $d to nothing, as "Take Iron ()" shows.
    AddPill("Iron", std::nullopt, {evening, morning});
    AddPill("Zinc", "x", {morning, morning});  // listed twice: reminded twice

    FireExpire(morning);
    EXPECT_EQ(TakeSpoken(), (Spoken{"Take Aspirin (one tablet)", "Take Aspirin (one tablet)", "Take Iron ()",
                                    "Take Iron ()", "Take Zinc (x)", "Take Zinc (x)", "Take Zinc (x)",
                                    "Take Zinc (x)"}));
    FireExpire(evening);
    EXPECT_EQ(TakeSpoken(), (Spoken{"Take Iron ()", "Take Iron ()"}));
    // This sum is larger than either id AddTimer returned, so it names no listed timer and nothing
    // may be spoken.
    FireExpire(evening + morning + 100);  // a timer no pill lists
    EXPECT_TRUE(TakeSpoken().empty());
    EXPECT_EQ(AllPills().size(), 3u);  // reminding changes nothing
}

TEST_F(MedicationTest, PromptDefaultsAndAbsence)
{
    char prompt[1024] = {};
    ASSERT_EQ(med_->GetPrompt(prompt, sizeof prompt), S_OK);
    EXPECT_STREQ(prompt, "Time to take your medicine!");
    // A buffer of 5 holds four characters and the terminator, so the prompt is cut to "Time" and
    // the call still returns S_OK.
    ASSERT_EQ(med_->GetPrompt(prompt, 5), S_OK);
    EXPECT_STREQ(prompt, "Time");

    ULONG timer = AddTimer(3600);
    AddPill("A", "B", {timer});
    // With the prompt cleared, GetPrompt reports S_FALSE, yet an expiry still speaks a fixed text,
    // the same one ExpandPrompt gives for a missing prompt.
    ASSERT_EQ(med_->SetPrompt(nullptr), S_OK);
    EXPECT_EQ(med_->GetPrompt(prompt, sizeof prompt), S_FALSE);
    FireExpire(timer);
    EXPECT_EQ(TakeSpoken(), Spoken{"Time to take your medication!"});
}

// AddTimer leaves each timer with one reference of its own, and each listing of it in a pill adds
// one more, so a timer no pill lists counts 1.
TEST_F(MedicationTest, PillsHoldOneReferencePerListing)
{
    ULONG t3 = AddTimer(3600), t7 = AddTimer(3601), t9 = AddTimer(3602);
    ULONG pill = AddPill("A", "B", {t3, t7});
    EXPECT_EQ(TimerReferences(t3), 2);
    EXPECT_EQ(TimerReferences(t7), 2);

    PillRecord r{};
    r.id = pill;
    r.count = 2;
    r.timerIds[0] = t7;
    r.timerIds[1] = t9;
    // ChangePill replaces the whole list: t3 loses its listing, t7 keeps its one, and t9 gains
    // one.
    ASSERT_EQ(med_->ChangePill(&r), S_OK);  // {3, 7} -> {7, 9}
    EXPECT_EQ(TimerReferences(t3), 1);
    EXPECT_EQ(TimerReferences(t7), 2);
    EXPECT_EQ(TimerReferences(t9), 2);

    r.timerIds[1] = t7;  // {7, 9} -> {7, 7}: one more listing of 7, none of 9
    ASSERT_EQ(med_->ChangePill(&r), S_OK);
    EXPECT_EQ(TimerReferences(t7), 3);
    EXPECT_EQ(TimerReferences(t9), 1);

    // Removing the pill drops the reference of every listing it held, leaving each timer at its
    // own single reference.
    ASSERT_EQ(med_->RemovePill(pill), S_OK);
    EXPECT_EQ(TimerReferences(t7), 1);
    EXPECT_EQ(TimerReferences(t9), 1);
    EXPECT_EQ(TimerReferences(t3), 1);
}

// The pill's own checks; the ones every reminder shares are in reminder_module_cases.h.
TEST_F(MedicationTest, InterfaceRefusesBadPillArguments)
{
    ULONG pill = AddPill("A", "B", {});
    // A record has five timer slots, so a count of 6 is past them.
    PillRecord six{};
    six.count = 6;
    struct Case {
        const char* call;
        HRESULT got;
        HRESULT expected;
    } cases[] = {
        {"AddPill(six timers)", med_->AddPill(&six), E_INVALIDARG},
        {"ChangePill(six timers)", (six.id = pill, med_->ChangePill(&six)), E_INVALIDARG},
        {"GetRepeats(null)", med_->GetRepeats(nullptr), E_INVALIDARG},
    };
    // The calls above ran while the array was built. A braced list runs its elements in order, so
    // ChangePill saw six.id set by the comma expression.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.call;
    // Neither refused call may add a pill, so the count stays at the one made above.
    ULONG count = 0;
    ASSERT_EQ(med_->GetPillCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(GetPill(pill), (Pill{pill, "A", "B", {}}));  // a refused change changes nothing
}

TEST_F(MedicationTest, SettingsAndListSurviveARestart)
{
    // The default data file lies under the test environment's home directory.
    std::string expectedDefault = env_.Home() + "/.local/share/Zoraz Modules/pills.dat";
    EXPECT_EQ(DataFile(), expectedDefault);
    ULONG repeats = 0;
    ASSERT_EQ(med_->GetRepeats(&repeats), S_OK);
    // A fresh installation speaks each reminder once.
    EXPECT_EQ(repeats, 1u);

    ULONG timer = AddTimer(3600);
    ULONG a = AddPill("Aspirin", "After breakfast", {timer});
    ULONG b = AddPill(std::nullopt, std::nullopt, {});  // added and never named
    ASSERT_EQ(med_->RemovePill(a), S_OK);
    // An empty description and a timer listed twice must both survive the save.
    ULONG c = AddPill("Iron", "", {timer, timer});
    ASSERT_EQ(med_->SetRepeats(3), S_OK);
    ASSERT_EQ(med_->SetPrompt("Now: $n"), S_OK);
    std::vector<Pill> before = AllPills();

    Restart();
    EXPECT_EQ(AllPills(), (std::vector<Pill>{{c, "Iron", "", {timer, timer}}, {b, "", "", {}}}));
    EXPECT_EQ(before[1].name, "(null)");  // a missing name comes back as an empty one
    ASSERT_EQ(med_->GetRepeats(&repeats), S_OK);
    EXPECT_EQ(repeats, 3u);
    char prompt[64] = {};
    ASSERT_EQ(med_->GetPrompt(prompt, sizeof prompt), S_OK);
    EXPECT_STREQ(prompt, "Now: $n");
    EXPECT_EQ(DataFile(), expectedDefault);
    // The id counter is saved as well, so the next pill gets c + 1 rather than the freed id a.
    EXPECT_EQ(AddPill("Next", "", {}), c + 1);

    // The settings key holds the counter after that add, together with the data file path.
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, SettingsKey());
    EXPECT_EQ(key.ReadDword("NextID"), c + 1);
    EXPECT_EQ(key.ReadString("PillFile"), expectedDefault);
}

TEST_F(MedicationTest, NewInstallationLeavesItsDefaultsInTheRegistry)
{
    // Nothing is added or set before shutdown, so the values read below are the ones a new
    // installation leaves.
    med_.Reset();
    StopKernel();
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, SettingsKey());
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.ReadDword("NextID"), 1u);
    EXPECT_EQ(key.ReadDword("Repeats"), 1u);
    EXPECT_EQ(key.ReadString("Prompt"), "Time to take your medicine!");
}

}  // namespace
}  // namespace medtest
