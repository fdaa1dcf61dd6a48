// The medication reminder's pages on the real module: the settings page's transfer, and the
// pill page's browsing, editing, adding, deleting and its timer list following the timer module.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/clock/local_time.h"
#include "tests/med/med_fixture.h"
#include "platform/files/durable_file.h"
#include "platform/registry/regkey.h"
#include "tests/reminders_support/file_utils.h"
#include "tests/reminders_support/page_host.h"

namespace medtest {
namespace {

using remindertest::PageHost;

// The page reads prompt, repeats and data file from the module when it opens, so it starts clean.
// Editing a control makes it dirty, and a successful Apply makes it clean again.
TEST_F(MedicationTest, SettingsPageShowsAndAppliesTheSettings)
{
    ASSERT_EQ(med_->SetPrompt("Take $n"), S_OK);
    ASSERT_EQ(med_->SetRepeats(3), S_OK);
    PageHost host(CLSID_MedPropPage1, FrameObjects());
    auto* prompt = host.Control<QPlainTextEdit>("prompt");
    auto* repeats = host.Control<QLineEdit>("repeats");
    auto* dataFile = host.Control<QLineEdit>("dataFile");
    ASSERT_TRUE(prompt && repeats && dataFile);
    EXPECT_EQ(prompt->toPlainText(), "Take $n");
    EXPECT_EQ(repeats->text(), "3");
    EXPECT_EQ(dataFile->text().toStdString(), DataFile());
    EXPECT_EQ(host.Page()->IsPageDirty(), S_FALSE);

    prompt->setPlainText("Now $d");
    repeats->setText("0");  // stored as 1
    EXPECT_EQ(host.Page()->IsPageDirty(), S_OK);
    ASSERT_EQ(host.Page()->Apply(), S_OK);
    EXPECT_EQ(host.Page()->IsPageDirty(), S_FALSE);
    ULONG n = 0;
    ASSERT_EQ(med_->GetRepeats(&n), S_OK);
    EXPECT_EQ(n, 1u);
    // 64 bytes hold "Now $d" and its terminator with room to spare.
    char text[64] = {};
    ASSERT_EQ(med_->GetPrompt(text, sizeof text), S_OK);
    EXPECT_STREQ(text, "Now $d");

    // A path that does not fit is refused, not cut short; the rest waits for a good one.
    std::string before = DataFile();
    dataFile->setText(QString(300, QLatin1Char('p')));
    repeats->setText("5");
    // Apply fails before any setting is stored. The valid repeats of 5 is not stored either, and
    // the page stays dirty, so the edits remain for the next Apply.
    EXPECT_EQ(host.Page()->Apply(), E_INVALIDARG);
    EXPECT_EQ(host.Page()->IsPageDirty(), S_OK);
    EXPECT_EQ(DataFile(), before);
    ASSERT_EQ(med_->GetRepeats(&n), S_OK);
    EXPECT_EQ(n, 1u);
}

// The timer and pill are added before the page opens, so the list is not empty when Apply moves
// it; all three settings are changed at once.
TEST_F(MedicationTest, SettingsPageApplyLeavesEverythingOnDiskWritingTheListOnce)
{
    ULONG timer = AddTimer(3600);
    ULONG pill = AddPill("Aspirin", "After breakfast", {timer});
    PageHost host(CLSID_MedPropPage1, FrameObjects());
    const std::string moved = env_.Root() + "/moved pills.dat";
    host.Control<QPlainTextEdit>("prompt")->setPlainText("Take $n");
    host.Control<QLineEdit>("repeats")->setText("4");
    host.Control<QLineEdit>("dataFile")->setText(QString::fromStdString(moved));

    int replacements = 0;
    {
        // The hook counts CreateTemp steps, one per durable file replace. It is installed only
        // around Apply, so the earlier AddTimer and AddPill writes are not counted.
        ScopedDurableStepHook count([&](DurableStep s) {
            replacements += s == DurableStep::CreateTemp;
            return 0;
        });
        ASSERT_EQ(host.Page()->Apply(), S_OK);
    }
    // The list once, at its new place; each changed setting once (the store writes a value at
    // a time); nothing for the unchanged ones.
    EXPECT_EQ(replacements, 1 + 3);
    std::vector<MedicationKind::Entry> pills;
    // The moved file must parse and hold the one pill with its id, so Apply has written the list
    // itself at the new path.
    ASSERT_TRUE(MedicationKind::Parse(remindertest::ReadFile(moved), &pills));
    ASSERT_EQ(pills.size(), 1u);
    EXPECT_EQ(pills[0].id, pill);
    // The settings are stored in the user hive under the module's settings key, each under its own
    // value name.
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, SettingsKey());
    EXPECT_EQ(key.ReadString("Prompt"), "Take $n");
    EXPECT_EQ(key.ReadDword("Repeats"), 4u);
    EXPECT_EQ(key.ReadString("PillFile"), moved);
}

class PillPageTest : public MedicationTest {
protected:
    // Six timers are made before every test, 3600, 3660 and so on up to 3900 seconds ahead.
    // timers_ keeps their ids in creation order, which the tests expect to be the order of the
    // page's list.
    void SetUp() override
    {
        MedicationTest::SetUp();
        for (int i = 0; i < 6; ++i)
            timers_.push_back(AddTimer(3600 + 60 * i));
    }

    // Each row of the page's timer list keeps its timer id in Qt::UserRole, which Selected reads
    // back.
    QListWidget* Times(const PageHost& host) { return host.Control<QListWidget>("whenToTake"); }
    // Ids come back top to bottom, so comparisons follow list order, not the order the pill stores
    // them in.
    std::vector<ULONG> Selected(const PageHost& host)
    {
        std::vector<ULONG> ids;
        for (int row = 0; row < Times(host)->count(); ++row)
            if (Times(host)->item(row)->isSelected())
                ids.push_back(Times(host)->item(row)->data(Qt::UserRole).toUInt());
        return ids;
    }
    void Click(const PageHost& host, const char* button) { host.Control<QPushButton>(button)->click(); }
    // The pill id field shows which pill the page is editing.
    QString Shown(const PageHost& host) { return host.Control<QLineEdit>("pillId")->text(); }

    std::vector<ULONG> timers_;
};

TEST_F(PillPageTest, BrowsesAndStoresTheCurrentPill)
{
    ULONG a = AddPill("A", "a", {timers_[1]});
    ULONG b = AddPill("B", std::nullopt, {});
    ULONG c = AddPill("C", "c", {timers_[0], timers_[2]});
    PageHost host(CLSID_MedPropPage2, FrameObjects());
    QListWidget* times = Times(host);
    ASSERT_TRUE(times);
    ASSERT_EQ(times->count(), 6);
    EXPECT_TRUE(times->item(0)->text().startsWith(QString("[%1] ").arg(timers_[0])));
    // The page opens on the first pill, with prev disabled and that pill's one timer selected.
    EXPECT_EQ(Shown(host), QString::number(a));
    EXPECT_EQ(host.Control<QLineEdit>("name")->text(), "A");
    EXPECT_FALSE(host.Control<QPushButton>("prev")->isEnabled());
    EXPECT_TRUE(host.Control<QPushButton>("next")->isEnabled());
    EXPECT_EQ(Selected(host), std::vector<ULONG>{timers_[1]});

    // Six selected: the first five in list order are stored, when the page moves on.
    for (int row = 0; row < times->count(); ++row)
        times->item(row)->setSelected(true);
    host.Control<QLineEdit>("name")->setText("A2");
    EXPECT_EQ(GetPill(a).name, "A");
    Click(host, "next");
    EXPECT_EQ(GetPill(a), (Pill{a, "A2", "a", {timers_[0], timers_[1], timers_[2], timers_[3], timers_[4]}}));
    EXPECT_EQ(Shown(host), QString::number(b));
    EXPECT_EQ(GetPill(b).description, "(null)");  // shown, not edited: not stored
    EXPECT_TRUE(Selected(host).empty());
    Click(host, "next");
    // C's two timers show as selected in list order; as C is the last pill, next is disabled.
    EXPECT_EQ(Selected(host), (std::vector<ULONG>{timers_[0], timers_[2]}));
    EXPECT_FALSE(host.Control<QPushButton>("next")->isEnabled());

    // Apply stores the pill being edited.
    host.Control<QPlainTextEdit>("description")->setPlainText("with water");
    // Only the description changed, and Apply stores pill c, the one in view, without the page
    // moving off it.
    EXPECT_EQ(host.Page()->IsPageDirty(), S_OK);
    ASSERT_EQ(host.Page()->Apply(), S_OK);
    EXPECT_EQ(GetPill(c).description, "with water");
}

TEST_F(PillPageTest, AddAndDelete)
{
    // b is never used by name; it sits between a and c, so deleting a shows whether the page jumps
    // to c or to its neighbour.
    ULONG a = AddPill("A", "", {}), b = AddPill("B", "", {}), c = AddPill("C", "", {});
    PageHost host(CLSID_MedPropPage2, FrameObjects());
    EXPECT_EQ(Shown(host), QString::number(a));
    Click(host, "delete");  // the last pill is shown next, not the neighbour
    EXPECT_EQ(GetPill(a).id, 0u);
    EXPECT_EQ(Shown(host), QString::number(c));

    Click(host, "add");
    // Add stores the new pill at once, before any edit or Apply; the test expects its id to be c +
    // 1.
    ULONG added = c + 1;
    EXPECT_EQ(Shown(host), QString::number(added));
    EXPECT_EQ(GetPill(added), (Pill{added, "(null)", "(null)", {}}));
    // GetPill reports the null texts as "(null)", but the page shows the name as empty.
    EXPECT_EQ(host.Control<QLineEdit>("name")->text(), "");

    // The three deletes take the added pill, then c, then b, each time showing the last pill that
    // remains.
    for (int i = 0; i < 3; ++i)
        Click(host, "delete");
    EXPECT_TRUE(AllPills().empty());
    // With no pill left, there is nothing to browse, edit or delete, so add is the only control
    // still enabled.
    for (const char* name : {"prev", "next", "delete", "name", "description", "whenToTake"})
        EXPECT_FALSE(host.Control<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(host.Control<QPushButton>("add")->isEnabled());
    (void)b;
}

TEST_F(PillPageTest, TimerListFollowsTheTimerModule)
{
    // The pill holds timers_[0] and timers_[3]; the later change to timers_[0] reorders how they
    // appear in the selection.
    AddPill("A", "", {timers_[0], timers_[3]});
    PageHost host(CLSID_MedPropPage2, FrameObjects());
    QListWidget* times = Times(host);

    // A timer added through the timer module appears as a seventh row without reopening the page;
    // its text starts with the id in brackets and a dash.
    ULONG added = AddTimer(9000);
    ASSERT_EQ(times->count(), 7);
    EXPECT_TRUE(times->item(6)->text().startsWith(QString("[%1] - ").arg(added)));
    // Releasing the timer made just above removes it, and its row goes with it.
    Find<IZorazTimer>()->ReleaseTimer(added);
    EXPECT_EQ(times->count(), 6);

    // A changed timer moves to the end and keeps its tick: the pill still lists it.
    TimerRecord t = GetTimer(timers_[0]);
    // The expiry is pushed one hour later by converting to ticks and back, then written with
    // ChangeTimer.
    int64_t ticks = 0;
    ASSERT_TRUE(zoraz::clock::SystemTimeToTicks(t.nextExpiry, &ticks));
    ASSERT_TRUE(zoraz::clock::TicksToSystemTime(ticks + 3600 * zoraz::clock::kTicksPerSecond, &t.nextExpiry));
    ASSERT_EQ(Find<IZorazTimer>()->ChangeTimer(&t), S_OK);
    ASSERT_EQ(times->count(), 6);
    // The changed timer's row is now last but keeps the same id, so the pill's selection follows
    // it and now reads timers_[3] before timers_[0].
    EXPECT_EQ(times->item(5)->data(Qt::UserRole).toUInt(), timers_[0]);
    EXPECT_TRUE(times->item(5)->text().startsWith(QString("[%1] - ").arg(timers_[0])));
    EXPECT_EQ(Selected(host), (std::vector<ULONG>{timers_[3], timers_[0]}));
    EXPECT_EQ(host.Page()->IsPageDirty(), S_FALSE);  // the page changed nothing itself
}

TEST_F(PillPageTest, NeedsTheKernelAndTheTimerModule)
{
    HRESULT hr = S_OK;
    // Only the medication interface is handed to the page, not FrameObjects(), so it finds neither
    // the kernel nor the timer module, and creation reports E_NOINTERFACE.
    PageHost host(CLSID_MedPropPage2, {ComPtr<IUnknown>::Share(med_.Get())}, &hr);
    EXPECT_EQ(hr, E_NOINTERFACE);
}

}  // namespace
}  // namespace medtest
