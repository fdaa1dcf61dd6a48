// The time-lapse module in the main program: loaded through "Select Modules", set up on its two
// pages in the settings frame, started and stopped from its submenu while the video is on.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QtTest/QTest>

#include "framework/ui/property_frame.h"
#include "tests/zoraz/program_fixture.h"
#include "zoraz/app/module_selection_dialog.h"

namespace zoraz::test {
namespace {

class TimeLapseProgramTest : public ProgramTest {
protected:
    // Returns the submenu of the main window's popup whose action text equals title, or null if
    // there is none.
    QMenu* ModuleSubmenu(const QString& title)
    {
        for (QAction* action : Window().popupMenu()->actions())
            if (action->menu() != nullptr && action->text() == title)
                return action->menu();
        return nullptr;
    }
    // Makes the tab with the given text current before returning its page widget; returns null if
    // no tab has that text.
    static QWidget* Tab(PropertyFrame* frame, const QString& title)
    {
        for (int i = 0; i < frame->Tabs()->count(); ++i)
            if (frame->Tabs()->tabText(i) == title) {
                frame->Tabs()->setCurrentIndex(i);
                return frame->Tabs()->widget(i);
            }
        return nullptr;
    }
    // File names only; subfolders are not listed.
    QStringList Pictures() const { return QDir(QString::fromStdString(folder_)).entryList(QDir::Files); }

    std::string folder_;
};

TEST_F(TimeLapseProgramTest, StartAndStopFromTheModuleMenuWithBothPagesInTheFrame)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct("Lensor.so");
    ASSERT_EQ(RegisterServer("Slowframe.so"), S_OK);
    ASSERT_TRUE(StartProgram()) << Told();
    folder_ = env.Root() + "/pictures";
    QDir().mkpath(QString::fromStdString(folder_));

    // WithModal runs the first lambda, which opens a modal window, and then hands that window to
    // the second.
    WithModal([&] { Window().onCommand(app::kCmdSelectModules); },
              [&](QWidget* modal) {
                  auto* dialog = qobject_cast<app::ModuleSelectionDialog*>(modal);
                  ASSERT_NE(dialog, nullptr);
                  auto found = dialog->availableList()->findItems("Time Lapse Capture", Qt::MatchExactly);
                  ASSERT_EQ(found.size(), 1);
                  dialog->availableList()->setCurrentItem(found.front());
                  dialog->addSelected();
                  dialog->accept();
              });
    // No message box was raised while the module was added.
    EXPECT_TRUE(boxes.empty()) << Told();
    QMenu* verbs = ModuleSubmenu("Time Lapse Capture");
    ASSERT_NE(verbs, nullptr);
    ASSERT_EQ(verbs->actions().size(), 2);
    EXPECT_EQ(verbs->actions()[0]->text(), "Start");
    EXPECT_EQ(verbs->actions()[1]->text(), "Stop");

    WithModal([&] { Window().onCommand(app::kCmdConfigure); },
              [&](QWidget* modal) {
                  auto* frame = qobject_cast<PropertyFrame*>(modal);
                  ASSERT_NE(frame, nullptr);
                  QWidget* first = Tab(frame, "Time Lapse 1");
                  ASSERT_NE(first, nullptr);
                  // A 1-second interval, so pictures appear within the wait below.
                  first->findChild<QLineEdit*>("Seconds")->setText("1");
                  QWidget* second = Tab(frame, "Time Lapse 2");
                  ASSERT_NE(second, nullptr);
                  second->findChild<QLineEdit*>("Folder")->setText(QString::fromStdString(folder_));
                  QTest::qWait(50);
                  Screenshot(frame, "timelapse-page2");
                  auto* encoders = second->findChild<QComboBox*>("Encoders");
                  encoders->showPopup();
                  QTest::qWait(50);
                  Screenshot({frame, encoders->view()->window()}, "timelapse-page2-encoders");
                  encoders->hidePopup();
                  frame->accept();
              });

    Click(ControlId::VideoOn);
    ASSERT_TRUE(Window().videoOn());
    verbs->actions()[0]->trigger();
    // Waits up to 60 × 100 ms = 6 s for two pictures.
    for (int i = 0; i < 60 && Pictures().size() < 2; ++i)
        QTest::qWait(100);
    EXPECT_GE(Pictures().size(), 2) << Pictures().join(' ').toStdString();
    EXPECT_TRUE(Pictures().contains("img0.bmp"));
    verbs->actions()[1]->trigger();
    QTest::qWait(50);
    const qsizetype taken = Pictures().size();
    // 1.5 s is longer than the 1-second interval, so a series still running would have added a
    // picture.
    QTest::qWait(1500);
    EXPECT_EQ(Pictures().size(), taken) << "Stop ends the series";
    Click(ControlId::VideoOn);
}

}  // namespace
}  // namespace zoraz::test
