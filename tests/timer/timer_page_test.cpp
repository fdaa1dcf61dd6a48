// The timer settings page on the real module: what it shows, what it stores, and which
// controls it leaves usable.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QWidget>

#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"
#include "tests/timer/timer_fixture.h"

namespace timertest {
namespace {

// Each test loads the timer module and hosts the page's controls in a hidden parent widget. The
// controls are found by object name.
class TimerPageTest : public TimerTest {
protected:
    void SetUp() override
    {
        TimerTest::SetUp();
        Load();
        parent_ = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        // The page is closed before the parent widget goes away, so that Deactivate runs while its
        // controls still exist.
        Close();
        parent_.reset();
        TimerTest::TearDown();
    }

    void Open()
    {
        ASSERT_EQ(CoCreateInstance(CLSID_TmrPropPage1, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page_.PutVoid()),
                  S_OK);
        // The page takes the timer module and the kernel together.
        IUnknown* objects[] = {timer_.Get(), kernel_.Get()};
        ASSERT_EQ(page_->SetObjects(2, objects), S_OK);
        RECT rect{0, 0, 360, 250};
        ASSERT_EQ(page_->Activate(parent_.get(), &rect, FALSE), S_OK);
    }
    void Close()
    {
        if (!page_)
            return;
        page_->Deactivate();
        IUnknown* none = nullptr;
        // Passing no objects detaches the page from the module and the kernel before it is
        // released.
        page_->SetObjects(0, &none);
        page_.Reset();
    }
    void Reopen()
    {
        Close();
        Open();
    }

    // A missing control is reported as a failure, but null is still returned, and the callers use
    // it without checking.
    template <class W>
    W* Control(const char* name)
    {
        W* w = parent_->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* Every() { return Control<QLineEdit>("Every"); }
    QLineEdit* Times() { return Control<QLineEdit>("Times"); }
    QCheckBox* Recurring() { return Control<QCheckBox>("Recurring"); }
    QCheckBox* StopAfter() { return Control<QCheckBox>("StopAfter"); }
    QString ShownId() { return Control<QLineEdit>("TimerId")->text(); }

    // Names of the enabled controls among the page's own.
    std::vector<std::string> Usable()
    {
        std::vector<std::string> names;
        for (const char* name : {"Previous", "Next", "StartDate", "StartTime", "Recurring", "Every", "StopAfter",
                                 "Times", "New", "Delete", "EnableTimers"}) {
            QWidget* w = parent_->findChild<QWidget*>(QLatin1String(name));
            if (w && w->isEnabled())
                names.push_back(name);
        }
        return names;
    }

    std::unique_ptr<QWidget> parent_;
    ComPtr<IPropertyPage> page_;
};

// Either object alone is refused with E_NOINTERFACE, and Apply then answers E_UNEXPECTED. Both
// orders of the pair are accepted: the module first in Open, the kernel first here.
TEST_F(TimerPageTest, NeedsBothTheTimerModuleAndTheKernel)
{
    ComPtr<IPropertyPage> page;
    ASSERT_EQ(CoCreateInstance(CLSID_TmrPropPage1, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page.PutVoid()),
              S_OK);
    IUnknown* onlyModule[] = {timer_.Get()};
    EXPECT_EQ(page->SetObjects(1, onlyModule), E_NOINTERFACE);
    EXPECT_EQ(page->Apply(), E_UNEXPECTED);
    IUnknown* onlyKernel[] = {kernel_.Get()};
    EXPECT_EQ(page->SetObjects(1, onlyKernel), E_NOINTERFACE);
    IUnknown* both[] = {kernel_.Get(), timer_.Get()};
    EXPECT_EQ(page->SetObjects(2, both), S_OK);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"Timer");
    EXPECT_EQ(std::u16string(info.pszDocString), u"Timer Settings");
    EXPECT_EQ(info.dwHelpContext, 110u);
    // The page info strings are task-memory allocations that the caller frees.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
}

// Every is entered in seconds and stored in ticks: 3600 × 10'000'000 = 36'000'000'000. Editing
// marks the page dirty, and Apply clears it.
TEST_F(TimerPageTest, EveryHourIsStoredInTicksAndShownInSecondsAgain)
{
    ULONG id = Add(3600 * kTicksPerSecond);
    Open();
    EXPECT_EQ(ShownId(), QString::number(id));
    Recurring()->click();
    Every()->setText(QStringLiteral("3600"));
    EXPECT_EQ(page_->IsPageDirty(), S_OK);
    ASSERT_EQ(page_->Apply(), S_OK);
    EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
    EXPECT_EQ(Get(id).period, 36'000'000'000ull);
    EXPECT_EQ(Get(id).stopAfter, 0u);

    Reopen();
    EXPECT_TRUE(Recurring()->isChecked());
    EXPECT_EQ(Every()->text(), QStringLiteral("3600"));
    EXPECT_TRUE(Every()->isEnabled());
    EXPECT_FALSE(StopAfter()->isChecked());
    // Times is usable only while StopAfter is checked.
    EXPECT_FALSE(Times()->isEnabled());
}

TEST_F(TimerPageTest, StoresWhatTheRecurrenceControlsSay)
{
    struct Case {
        const char* name;
        const char* every;
        bool stopAfter;
        const char* times;
        ULONGLONG period;
        ULONG stored;
        bool showsRecurring;
    };
    // At 60 s the period is 600'000'000 ticks. An Every of 0 stores a one-shot, which reopens with
    // Recurring unchecked. The stored count goes to both stopAfter and remaining.
    const Case cases[] = {
        {"recurring with every 0 is a one-shot", "0", false, "", 0, 0, false},
        {"stop after unchecked recurs without end, whatever Times holds", "60", false, "7", 600'000'000, 0, true},
        {"stop after checked keeps the count", "60", true, "7", 600'000'000, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ULONG id = Add(3600 * kTicksPerSecond);
        Open();
        // Timers from earlier cases stay in the list, so the page steps forward until it shows
        // this case's timer.
        while (ShownId() != QString::number(id))
            Control<QPushButton>("Next")->click();
        Recurring()->click();
        Every()->setText(QLatin1String(c.every));
        // Times only takes input while StopAfter is checked. It is filled in first and then
        // unchecked again for cases without a limit.
        StopAfter()->click();  // checked now; Times usable
        Times()->setText(QLatin1String(c.times));
        if (!c.stopAfter)
            StopAfter()->click();
        ASSERT_EQ(page_->Apply(), S_OK);
        EXPECT_EQ(Get(id).period, c.period);
        EXPECT_EQ(Get(id).stopAfter, c.stored);
        EXPECT_EQ(Get(id).remaining, c.stored);
        Reopen();
        while (ShownId() != QString::number(id))
            Control<QPushButton>("Next")->click();
        EXPECT_EQ(Recurring()->isChecked(), c.showsRecurring);
        EXPECT_EQ(Every()->isEnabled(), c.showsRecurring);
        Close();
    }
}

// A date change alone marks the page dirty. Moving on with Next stores the shown timer before
// switching. The hour 10 is the 09:00 start plus the hour added to the timer.
TEST_F(TimerPageTest, AChangedStartIsStoredWhenMovingOnAndOnApply)
{
    ULONG first = Add(3600 * kTicksPerSecond);
    ULONG second = Add(7200 * kTicksPerSecond);
    Open();
    Control<QDateEdit>("StartDate")->setDate(QDate(2027, 5, 17));
    EXPECT_EQ(page_->IsPageDirty(), S_OK) << "a date change alone must reach the module";
    Control<QPushButton>("Next")->click();
    EXPECT_EQ(ShownId(), QString::number(second));
    EXPECT_EQ(Get(first).nextExpiry.wYear, 2027);
    EXPECT_EQ(Get(first).nextExpiry.wMonth, 5);
    EXPECT_EQ(Get(first).nextExpiry.wDay, 17);
    EXPECT_EQ(Get(first).nextExpiry.wHour, 10) << "the time stays";

    Control<QTimeEdit>("StartTime")->setTime(QTime(23, 45, 30));
    // Apply stores the second timer's new time, and its date stays as added.
    ASSERT_EQ(page_->Apply(), S_OK);
    EXPECT_EQ(Get(second).nextExpiry.wHour, 23);
    EXPECT_EQ(Get(second).nextExpiry.wMinute, 45);
    EXPECT_EQ(Get(second).nextExpiry.wSecond, 30);
    EXPECT_EQ(Get(second).nextExpiry.wYear, 2026);
}

// With an empty list, only New and EnableTimers are usable. New creates a one-shot at the current
// local time and shows it. Recurrence fields stay disabled until Recurring is checked.
TEST_F(TimerPageTest, NewAndDeleteWalkTheList)
{
    Open();
    EXPECT_EQ(Usable(), (std::vector<std::string>{"New", "EnableTimers"}));
    Control<QPushButton>("New")->click();
    ULONG count = 0;
    timer_->GetTimerCount(&count);
    ASSERT_EQ(count, 1u);
    std::vector<ULONG> ids = EnumeratedIds();
    EXPECT_EQ(ShownId(), QString::number(ids[0]));
    TimerRecord made = Get(ids[0]);
    EXPECT_EQ(made.period, 0u);
    EXPECT_EQ(made.nextExpiry.wHour, 9) << "created at the current local time";
    EXPECT_EQ(made.nextExpiry.wDay, 10);
    EXPECT_EQ(Usable(), (std::vector<std::string>{"StartDate", "StartTime", "Recurring", "New", "Delete",
                                                  "EnableTimers"}));

    Control<QPushButton>("New")->click();
    // The newest timer is shown last in the list, so only Previous is usable.
    EXPECT_TRUE(Control<QPushButton>("Previous")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("Next")->isEnabled());
    Control<QPushButton>("Delete")->click();
    // Each Delete removes the shown timer, and two empty the list.
    Control<QPushButton>("Delete")->click();
    timer_->GetTimerCount(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Usable(), (std::vector<std::string>{"New", "EnableTimers"}));
}

// Delete gives back only the page's one reference. The timer stays in the module with one
// reference, but the page no longer shows it.
TEST_F(TimerPageTest, DeletingATimerOthersHoldOnlyDropsThePagesReference)
{
    ULONG id = Add(3600 * kTicksPerSecond);
    ASSERT_EQ(timer_->AddRefTimer(id), S_OK);  // a reminder holds it too
    Open();
    Control<QPushButton>("Delete")->click();
    EXPECT_EQ(Get(id).references, 1u);
    EXPECT_EQ(Usable(), (std::vector<std::string>{"New", "EnableTimers"}));
}

// The checkbox reaches the module only on Apply. Expiries stop while it is unchecked, and the
// unchecked state is what a reopened page shows.
TEST_F(TimerPageTest, UncheckingEnableTimersStopsExpiriesUntilCheckedAgain)
{
    Open();
    QCheckBox* enable = Control<QCheckBox>("EnableTimers");
    EXPECT_TRUE(enable->isChecked());
    enable->click();
    EXPECT_EQ(page_->IsPageDirty(), S_OK);
    ASSERT_EQ(page_->Apply(), S_OK);
    EXPECT_EQ(timer_->IsEnabled(), S_FALSE);
    ULONG id = Add(2 * kTicksPerSecond);
    Advance(5 * kTicksPerSecond);
    EXPECT_EQ(log_->Count("Timer.Expire", id), 0);

    Reopen();
    EXPECT_FALSE(Control<QCheckBox>("EnableTimers")->isChecked());
    Control<QCheckBox>("EnableTimers")->click();
    ASSERT_EQ(page_->Apply(), S_OK);
    EXPECT_EQ(timer_->IsEnabled(), S_OK);
    // A timer added after re-enabling fires inside its window within the five seconds.
    ULONG later = Add(3 * kTicksPerSecond);
    Advance(5 * kTicksPerSecond);
    EXPECT_EQ(log_->Count("Timer.Expire", later), 1);
}

}  // namespace
}  // namespace timertest
