// The detector in the main program: loaded through "Select Modules", its verbs in its module
// submenu, and the overlay in the video window, with a picture of it.
#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QtTest/QTest>
#include <cstdlib>

#include "tests/motion/motion_fixture.h"
#include "tests/zoraz/program_fixture.h"
#include "zoraz/app/control_table.h"
#include "zoraz/app/module_selection_dialog.h"
#include "zoraz/app/video_window.h"

namespace motiontest {
namespace {

using zoraz::test::SimIn;
namespace app = zoraz::app;

class MotionProgramTest : public zoraz::test::ProgramTest {
protected:
    // Searches only the top level of the main window's popup menu for an entry that has a submenu
    // and exactly this title. Returns null if there is none.
    QMenu* ModuleSubmenu(const QString& title)
    {
        for (QAction* action : Window().popupMenu()->actions())
            if (action->menu() != nullptr && action->text() == title)
                return action->menu();
        return nullptr;
    }
    // Matches exact text among the menu's own actions, with no search into submenus. Returns null
    // if there is none.
    QAction* Verb(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

TEST_F(MotionProgramTest, VerbsInTheModuleMenuAndTheOverlayInTheVideoWindow)
{
    zoraz::test::UseVirtualDevices();
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct("Lensor.so");
    ASSERT_EQ(zoraz::test::RegisterServer("Watchet.so"), S_OK);
    ASSERT_TRUE(StartProgram()) << Told();

    // The first lambda opens the dialog. The second runs while the dialog is up: it picks the
    // single entry named exactly "Motion Detection", adds it to the selection and accepts.
    WithModal([&] { Window().onCommand(app::kCmdSelectModules); },
              [&](QWidget* modal) {
                  auto* dialog = qobject_cast<app::ModuleSelectionDialog*>(modal);
                  ASSERT_NE(dialog, nullptr);
                  const auto found = dialog->availableList()->findItems("Motion Detection", Qt::MatchExactly);
                  ASSERT_EQ(found.size(), 1);
                  dialog->availableList()->setCurrentItem(found.front());
                  dialog->addSelected();
                  dialog->accept();
              });
    EXPECT_TRUE(boxes.empty()) << Told();
    QMenu* menu = ModuleSubmenu("Motion Detection");
    ASSERT_NE(menu, nullptr);
    QStringList verbs;
    for (QAction* action : menu->actions())
        verbs << action->text();
    // The order matters, because QStringList equality compares element by element.
    EXPECT_EQ(verbs, (QStringList{"Start", "Stop", "Calibrate"}));

    // Video is switched on with the panel control before the detector's Start verb is triggered.
    Click(zoraz::panel::ControlId::VideoOn);
    QAction* start = Verb(menu, "Start");
    ASSERT_NE(start, nullptr);
    start->trigger();
    QElapsedTimer waited;
    waited.start();
    int marked = 0;
    // Polls every 50 ms for up to 10 s. qWait keeps handling events, so each grab sees the latest
    // repaint. The screenshot below is taken even if the count stays under 20.
    while ((marked = OverlayPixels(Window().videoWindow()->grab().toImage())) < 20 && waited.elapsed() < 10000)
        QTest::qWait(50);
    EXPECT_GE(marked, 20) << "the moving ball is marked in the video window";
    Screenshot(Window().videoWindow(), "motion-detection");

    Verb(menu, "Stop")->trigger();
    waited.restart();
    // Allows up to 3 s for the overlay to leave the picture after Stop.
    while (OverlayPixels(Window().videoWindow()->grab().toImage()) > 0 && waited.elapsed() < 3000)
        QTest::qWait(50);
    EXPECT_EQ(OverlayPixels(Window().videoWindow()->grab().toImage()), 0) << "stopped, the picture is unmarked";
    // Clicks the same control again, as before Start.
    Click(zoraz::panel::ControlId::VideoOn);
}

}  // namespace
}  // namespace motiontest
