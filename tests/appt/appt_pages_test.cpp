// The appointments reminder's pages on the real module: browsing, the time and advance choices,
// New and Delete, the time list following the timer module, and the settings page's transfer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/appt/appt_fixture.h"
#include "tests/reminders_support/page_host.h"

namespace appttest {
namespace {

using remindertest::PageHost;

// Each accessor finds a page control by its object name through PageHost; the names must match the
// page's widgets or Control returns nothing and the ASSERT below fails.
class AppointmentPageTest : public AppointmentTest {
protected:
    QComboBox* Time(const PageHost& h) { return h.Control<QComboBox>("time"); }
    QComboBox* Advance(const PageHost& h) { return h.Control<QComboBox>("advance"); }
    QCheckBox* RemindMe(const PageHost& h) { return h.Control<QCheckBox>("remindMe"); }
    QString Shown(const PageHost& h) { return h.Control<QLineEdit>("appointmentId")->text(); }
    void Click(const PageHost& h, const char* button) { h.Control<QPushButton>(button)->click(); }
    // The time list keeps each timer's id as item data, so the chosen timer is read from
    // currentData instead of being parsed out of the "[id] - " text.
    ULONG SelectedTimer(const PageHost& h) { return Time(h)->currentData().toUInt(); }
};

TEST_F(AppointmentPageTest, ShowsAndStoresTimeAdvanceAndDescription)
{
    ULONG early = AddTimer(3600), late = AddTimer(7200);
    // The page opens on the appointment added first, so `a` (on the later timer, no advance) is
    // the one shown at first.
    ULONG a = AddAppointment(late, "Dentist", 0);
    ULONG b = AddAppointment(early, "Bus", 300);
    PageHost host(CLSID_ApptPropPage1, FrameObjects());
    ASSERT_TRUE(Time(host) && Advance(host) && RemindMe(host));
    // The advance list has 11 fixed choices, and index 6 is "2 Hours", which stores 7200 seconds
    // below.
    EXPECT_EQ(Advance(host)->count(), 11);
    EXPECT_EQ(Advance(host)->itemText(6), "2 Hours");
    EXPECT_EQ(Shown(host), QString::number(a));
    EXPECT_EQ(SelectedTimer(host), late);
    // `a` was added with advance 0, so "Remind me" starts unticked and the advance list starts
    // disabled.
    EXPECT_FALSE(RemindMe(host)->isChecked());
    EXPECT_FALSE(Advance(host)->isEnabled());
    // Item 0 belongs to the timer `early`, which is not the appointment's own timer; its text
    // starts with "[id] - ".
    EXPECT_TRUE(Time(host)->itemText(0).startsWith(QString("[%1] - ").arg(early)));

    // "2 Hours" stores 7200, on moving on; the advance list follows the check box.
    RemindMe(host)->click();
    EXPECT_TRUE(Advance(host)->isEnabled());
    Advance(host)->setCurrentIndex(Advance(host)->findText("2 Hours"));
    Time(host)->setCurrentIndex(Time(host)->findData(early));
    // Moving on stores the edits to `a` (timer `early`, advance 7200) and then shows `b`; its
    // advance of 300 seconds appears as "5 Minutes" with the box ticked.
    Click(host, "next");
    EXPECT_EQ(GetAppointment(a), (Appointment{a, early, 7200, "Dentist"}));
    EXPECT_EQ(Shown(host), QString::number(b));
    EXPECT_EQ(Advance(host)->currentText(), "5 Minutes");
    EXPECT_TRUE(RemindMe(host)->isChecked());

    // Going back reads `a` from the module again, so the values stored by "next" come back into
    // the controls.
    Click(host, "previous");
    EXPECT_EQ(Advance(host)->currentText(), "2 Hours");
    EXPECT_EQ(SelectedTimer(host), early);

    // An emptied description is none; unticking "Remind me" drops the advance; Apply stores.
    host.Control<QPlainTextEdit>("description")->setPlainText("");
    RemindMe(host)->click();
    // Apply stores the current appointment with no navigation; the empty text is then reported as
    // "(null)" and the unticked box as advance 0.
    ASSERT_EQ(host.Page()->Apply(), S_OK);
    EXPECT_EQ(GetAppointment(a), (Appointment{a, early, 0, "(null)"}));
}

TEST_F(AppointmentPageTest, NewAndDelete)
{
    ULONG time = AddTimer(3600);
    ULONG a = AddAppointment(time, "A", 0), b = AddAppointment(time, "B", 0), c = AddAppointment(time, "C", 0);
    PageHost host(CLSID_ApptPropPage1, FrameObjects());
    // The page opens on `a`, so the first Delete removes `a`.
    Click(host, "delete");
    EXPECT_EQ(GetAppointment(a).id, 0u);
    EXPECT_EQ(Shown(host), QString::number(c));  // the last one, not the neighbour

    Click(host, "new");
    // The test expects the new appointment to take the id that follows the highest one, `c`.
    ULONG added = c + 1;
    EXPECT_EQ(Shown(host), QString::number(added));
    // A new appointment starts with no timer, no advance and no description.
    EXPECT_EQ(GetAppointment(added), (Appointment{added, 0, 0, "(null)"}));
    EXPECT_FALSE(RemindMe(host)->isChecked());

    // Three more deletes remove `b`, `c` and the new one, leaving the list empty.
    for (int i = 0; i < 3; ++i)
        Click(host, "delete");
    EXPECT_TRUE(AllAppointments().empty());
    // With no appointment to show, every control except New is disabled.
    for (const char* name : {"previous", "next", "delete", "time", "remindMe", "advance", "description"})
        EXPECT_FALSE(host.Control<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(host.Control<QPushButton>("new")->isEnabled());
    (void)b;
}

TEST_F(AppointmentPageTest, TimeListFollowsTheTimerModule)
{
    ULONG time = AddTimer(7200);
    AddAppointment(time, "A", 0);
    PageHost host(CLSID_ApptPropPage1, FrameObjects());
    ASSERT_EQ(Time(host)->count(), 1);

    ULONG earlier = AddTimer(3600);  // sorted by text: the earlier id comes first
    // The new timer shows up in the open page at once, with no reload.
    ASSERT_EQ(Time(host)->count(), 2);
    EXPECT_EQ(Time(host)->findData(earlier), 1);
    EXPECT_EQ(SelectedTimer(host), time);  // the appointment's time stays chosen
    // Releasing the timer removes its entry again, and none of these list changes marks the page
    // changed.
    Find<IZorazTimer>()->ReleaseTimer(earlier);
    EXPECT_EQ(Time(host)->count(), 1);
    EXPECT_EQ(host.Page()->IsPageDirty(), S_FALSE);
}

TEST_F(AppointmentPageTest, SettingsPage)
{
    // The second page holds the module settings; it opens with "remove old" ticked and the
    // fixture's data file path.
    PageHost host(CLSID_ApptPropPage2, FrameObjects());
    auto* removeOld = host.Control<QCheckBox>("removeOld");
    auto* dataFile = host.Control<QLineEdit>("dataFile");
    ASSERT_TRUE(removeOld && dataFile);
    EXPECT_TRUE(removeOld->isChecked());
    EXPECT_EQ(dataFile->text().toStdString(), DataFile());

    removeOld->click();
    std::string path = env_.Root() + "/elsewhere.dat";
    dataFile->setText(QString::fromStdString(path));
    // Editing either control marks the page changed, and Apply hands both values to the module.
    EXPECT_EQ(host.Page()->IsPageDirty(), S_OK);
    ASSERT_EQ(host.Page()->Apply(), S_OK);
    EXPECT_EQ(appt_->IsRemoveOld(), S_FALSE);
    EXPECT_EQ(DataFile(), path);

    // A 260-character path is refused with E_INVALIDARG and the data file stays as it was stored
    // before.
    dataFile->setText(QString(260, QLatin1Char('p')));
    EXPECT_EQ(host.Page()->Apply(), E_INVALIDARG);
    EXPECT_EQ(DataFile(), path);
}

}  // namespace
}  // namespace appttest
