// The popup menu: module selection with module submenus and their commands, the settings
// frame, capture, the About box, help, and pictures of what the user sees.
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QTest>

#include "framework/ui/property_frame.h"
#include "platform/com/taskmem.h"
#include "tests/zoraz/program_fixture.h"
#include "tests/zoraz/test_modules/test_modules.h"
#include "zoraz/app/about_dialog.h"
#include "zoraz/app/app_info.h"
#include "zoraz/app/help_window.h"
#include "zoraz/app/module_selection_dialog.h"
#include "zoraz/app/script_window.h"
#include "zoraz/app/video_window.h"

namespace zoraz::test {
namespace {

using Strings = std::vector<std::string>;
using programtest::CLSID_TestCommands;

// True only when the configured video server is Lensor.so; tests that need that module's pages or
// file-based capture skip otherwise.
bool UsingRealVideoModule() { return std::string(ZORAZ_TEST_VIDEO_SERVER) == "Lensor.so"; }

class MenuTest : public ProgramTest {
protected:
    // The video server defaults to ZORAZ_TEST_VIDEO_SERVER; tests that pass ZorazTestVideo.so get
    // the test module whatever the build chose. The test-commands server is registered before the
    // program starts.
    void Start(const std::string& videoServer = ZORAZ_TEST_VIDEO_SERVER)
    {
        ASSERT_TRUE(StartSim(SimIn("remote")));
        RegisterProduct(videoServer);
        ASSERT_EQ(RegisterServer("ZorazTestCommands.so"), S_OK);
        ASSERT_TRUE(StartProgram()) << Told();
    }

    // Runs "Select Modules" and lets `choose` work the dialog before OK.
    void SelectModules(const std::function<void(app::ModuleSelectionDialog&)>& choose)
    {
        // WithModal runs the first lambda, which opens the dialog, and hands the open modal widget
        // to the second. ASSERT_NE returns only from its lambda, so a wrong widget skips both
        // choose and accept.
        WithModal([&] { Window().onCommand(app::kCmdSelectModules); },
                  [&](QWidget* modal) {
                      auto* dialog = qobject_cast<app::ModuleSelectionDialog*>(modal);
                      ASSERT_NE(dialog, nullptr);
                      choose(*dialog);
                      dialog->accept();
                  });
    }

    static void Pick(QListWidget* list, const QString& name)
    {
        // Exactly one item must match the exact text; otherwise the assert fails and nothing is
        // selected.
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.front());
    }

    static QStringList Names(const QListWidget* list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    // Searches only top-level actions that carry a submenu, by their text; it returns nullptr when
    // no such submenu has that title.
    QMenu* ModuleSubmenu(const QString& title)
    {
        for (QAction* action : Window().popupMenu()->actions()) {
            if (action->menu() != nullptr && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }
};

TEST_F(MenuTest, PopupHoldsItsEightItemsInOrder)
{
    Start();
    const QList<QAction*> items = Window().popupMenu()->actions();
    ASSERT_EQ(items.size(), 8);
    // texts[1] is never used: the comparison below expects "Configure" at index 1, and separators
    // compare as empty strings.
    const QStringList texts = {"Script", "", "", "Start Capture", "", "About...", "", "Select Modules"};
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->isSeparator() ? QString() : items[i]->text(), i == 1 ? "Configure" : texts[i]) << i;
    // A right click on the window opens the popup.
    QTest::mouseClick(&Window(), Qt::RightButton, {}, QPoint(4, 4));
    EXPECT_TRUE(Window().popupMenu()->isVisible()) << "the right button opens it";
    Window().popupMenu()->hide();
    Window().move(0, 0);
    Click(ControlId::Menu);
    EXPECT_TRUE(Window().popupMenu()->isVisible()) << "and so does >>";
    // Dropped down from the ">>" button (its place across is the screen's to limit).
    const QAbstractButton* more = Control(ControlId::Menu);
    // Only y is checked: the popup's top must sit at the bottom edge of ">>" in global
    // coordinates.
    EXPECT_EQ(Window().popupMenu()->pos().y(), more->mapToGlobal(QPoint(0, more->height())).y());
    Window().popupMenu()->hide();
}

TEST_F(MenuTest, SelectModulesLoadsAModuleAndItsVerbsReachIt)
{
    Start();
    SelectModules([&](app::ModuleSelectionDialog& d) {
        EXPECT_TRUE(Names(d.loadedList()).contains("Control"));
        EXPECT_TRUE(Names(d.loadedList()).contains("Video/Audio Control"));
        Pick(d.availableList(), "Test Commands");
        // Dialog button 1114 moves the picked module from the available list to the loaded one.
        d.button(1114)->click();
        EXPECT_TRUE(Names(d.loadedList()).contains("Test Commands"));
        EXPECT_FALSE(Names(d.availableList()).contains("Test Commands"));
    });
    EXPECT_TRUE(boxes.empty());
    // The two modules loaded at start plus Test Commands make three.
    EXPECT_EQ(Window().loadedModules().size(), 3u);
    QMenu* sub = ModuleSubmenu("Test Commands");
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 2);
    EXPECT_EQ(sub->actions()[0]->text(), "Wave Hello");
    // The module's verbs carry command ids in data(): 5000 and 5001 on this first build.
    EXPECT_EQ(sub->actions()[0]->data().toInt(), 5000);
    EXPECT_EQ(sub->actions()[1]->data().toInt(), 5001);
    // The popup grows from eight actions to nine with the module's submenu.
    EXPECT_EQ(Window().popupMenu()->actions().size(), 9);

    // The second verb reaches the module and appears in its probe log as "Invoke Count Sheep".
    sub->actions()[1]->trigger();
    EXPECT_NE(ProbeLog(CLSID_TestCommands).find("Invoke Count Sheep"), std::string::npos);

    // A second build hands out new ids; the old ones still reach the module.
    SelectModules([](app::ModuleSelectionDialog&) {});
    sub = ModuleSubmenu("Test Commands");
    ASSERT_NE(sub, nullptr);
    // The rebuild numbers on from 5002 instead of reusing 5000 and 5001.
    EXPECT_EQ(sub->actions()[0]->data().toInt(), 5002);
    EXPECT_EQ(Window().popupMenu()->actions().size(), 9) << "the old submenu was replaced";
    // The id from the first build still routes to Wave Hello.
    Window().onCommand(5000);
    EXPECT_NE(ProbeLog(CLSID_TestCommands).find("Invoke Wave Hello"), std::string::npos);
    Window().onCommand(6000);  // an id nobody owns is simply handled
}

TEST_F(MenuTest, ModuleMovedAwayAndBackStaysLoadedWithoutCalls)
{
    Start();
    SelectModules([&](app::ModuleSelectionDialog& d) {
        Pick(d.availableList(), "Test Commands");
        d.addSelected();
    });
    SelectModules([&](app::ModuleSelectionDialog& d) {
        // removeAll then addAll in the same dialog leaves the set unchanged, so OK must neither
        // terminate nor reinitialize the module.
        d.removeAll();
        EXPECT_EQ(d.loadedList()->count(), 0);
        d.addAll();
        EXPECT_EQ(d.availableList()->count(), 0);
    });
    const std::string log = ProbeLog(CLSID_TestCommands);
    EXPECT_EQ(log.find("Terminate"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << "Initialize and two menu builds: " << log;
}

TEST_F(MenuTest, RemovingAModuleUnloadsIt)
{
    Start();
    SelectModules([&](app::ModuleSelectionDialog& d) {
        Pick(d.availableList(), "Test Commands");
        d.addSelected();
    });
    SelectModules([&](app::ModuleSelectionDialog& d) {
        Pick(d.loadedList(), "Test Commands");
        // Dialog button 1115 moves the picked module back to the available list.
        d.button(1115)->click();
    });
    // After removal the probe log reads "(not loaded)", as it does for a module never added.
    EXPECT_EQ(ProbeLog(CLSID_TestCommands), "(not loaded)");
    EXPECT_EQ(ModuleSubmenu("Test Commands"), nullptr);
    EXPECT_EQ(Window().loadedModules().size(), 2u);
}

TEST_F(MenuTest, ModuleThatFailsToLoadIsToldOnce)
{
    Start();
    // Registered after Start, so the failing server first appears in this dialog, where addAll
    // adds it along with Test Commands.
    ASSERT_EQ(RegisterServer("ZorazTestFailing.so"), S_OK);
    SelectModules([&](app::ModuleSelectionDialog& d) { d.addAll(); });
    // Exactly one box is shown, even though a module failed.
    EXPECT_EQ(Texts(), Strings{"One of the add-on modules failed to load. Make sure it and all modules it depends on "
                               "are properly installed"});
    EXPECT_NE(ModuleSubmenu("Test Commands"), nullptr) << "the others load all the same";
    // Three modules: the two from start-up plus Test Commands, without the failing one.
    EXPECT_EQ(Window().loadedModules().size(), 3u);
}

TEST_F(MenuTest, CancelChangesNothing)
{
    Start();
    WithModal([&] { Window().onCommand(app::kCmdSelectModules); },
              [&](QWidget* modal) {
                  auto* d = qobject_cast<app::ModuleSelectionDialog*>(modal);
                  ASSERT_NE(d, nullptr);
                  d->addAll();
                  // Cancels after addAll, so none of the added modules may load.
                  d->reject();
              });
    EXPECT_EQ(ProbeLog(CLSID_TestCommands), "(not loaded)");
    EXPECT_EQ(Window().loadedModules().size(), 2u) << "the menu is rebuilt whatever the outcome";
}

TEST_F(MenuTest, ConfigureWithNoPagesDoesNothing)
{
    Start("ZorazTestVideo.so");  // neither the robot link nor this stand-in has pages
    Click(ControlId::VideoOn);
    bool frameShown = false;
    // Every 20 ms the timer closes any modal widget other than the control window and records it,
    // so a frame that does appear cannot block onCommand.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != &Window()) {
            frameShown = true;
            modal->close();
        }
    });
    guard.start(20);
    Window().onCommand(app::kCmdConfigure);
    // Allows 100 ms, long enough for several ticks of the timer.
    QTest::qWait(100);
    guard.stop();
    EXPECT_FALSE(frameShown);
    const std::string log = ProbeLog(CLSID_ZorazVideo);
    EXPECT_EQ(log.find("StopPreview"), std::string::npos) << "the preview was left alone: " << log;
    EXPECT_TRUE(Window().videoWindow()->isVisible());
}

TEST_F(MenuTest, ConfigureShowsTheVideoModulesPagesAroundAPausedPreview)
{
    if (!UsingRealVideoModule())
        GTEST_SKIP() << "needs the video module's pages";
    Start();
    Click(ControlId::VideoOn);
    WithModal([&] { Window().onCommand(app::kCmdConfigure); },
              [&](QWidget* modal) {
                  // Configure must open a PropertyFrame holding the module's two pages.
                  auto* frame = qobject_cast<PropertyFrame*>(modal);
                  ASSERT_NE(frame, nullptr);
                  EXPECT_EQ(frame->windowTitle(), "Configure");
                  EXPECT_EQ(frame->PageCount(), 2);
                  EXPECT_FALSE(Window().videoWindow()->isVisible()) << "the picture steps aside";
                  QTest::qWait(50);
                  Screenshot(frame, "property-frame");
                  // Cancelling the frame must bring the paused picture back: video stays on and
                  // its window reappears.
                  frame->reject();
              });
    EXPECT_TRUE(Window().videoOn());
    EXPECT_TRUE(Window().videoWindow()->isVisible());
}

TEST_F(MenuTest, StartCaptureTurnsVideoOnFirstThenStopCaptureResumesThePreview)
{
    Start("ZorazTestVideo.so");
    ClearCommands();
    // With video off, capture first sends the video-on command, then starts.
    Window().onCommand(app::kCmdCapture);
    EXPECT_EQ(Commands(), Strings{"13 00 00 00"});
    EXPECT_TRUE(Window().videoOn());
    EXPECT_TRUE(Window().captureRunning());
    EXPECT_EQ(Window().menuAction(app::kCmdCapture)->text(), "Stop Capture");
    Window().onCommand(app::kCmdCapture);
    EXPECT_FALSE(Window().captureRunning());
    EXPECT_EQ(Window().menuAction(app::kCmdCapture)->text(), "Start Capture");
    QString log = QString::fromStdString(ProbeLog(CLSID_ZorazVideo));
    // WM_SIZE entries depend on window resizing, so they are stripped before the exact call order
    // is compared.
    log.remove("OnOwnerMessage WM_SIZE\n");
    EXPECT_EQ(log.toStdString(), "Initialize\nSetOwnerWindow\nStartPreview\nStartCapture\nStopCapture 1\n");
}

TEST_F(MenuTest, CaptureWithoutAFileAsksForOneAndACancelChangesNothing)
{
    if (!UsingRealVideoModule())
        GTEST_SKIP() << "needs the video module, whose capture needs a file";
    Start();
    // Called directly, the module refuses to start capturing while no file is set.
    EXPECT_LT(Window().session().video->StartCapture(), 0) << "the module itself refuses a start without a file";
    // Clearing captureFileAnswer leaves the file question unanswered; the command must then start
    // nothing and show no box.
    captureFileAnswer.clear();
    Window().onCommand(app::kCmdCapture);
    EXPECT_TRUE(boxes.empty()) << Told();
    EXPECT_FALSE(Window().videoOn()) << "nothing was started";
    EXPECT_FALSE(Window().captureRunning());
    EXPECT_EQ(Window().menuAction(app::kCmdCapture)->text(), "Start Capture");
}

TEST_F(MenuTest, VideoWindowClickMaximizesAndClosingTurnsVideoOff)
{
    Start("ZorazTestVideo.so");
    Click(ControlId::VideoOn);
    // The first click maximizes the video window and the second restores it; the log must show
    // both in that order.
    QTest::mouseClick(Window().videoWindow(), Qt::LeftButton);
    QTest::mouseClick(Window().videoWindow(), Qt::LeftButton);
    ClearCommands();
    // Closing the video window turns video off and sends exactly one command.
    Window().videoWindow()->close();
    EXPECT_FALSE(Window().videoOn());
    EXPECT_EQ(Control(ControlId::VideoOn)->text(), "Video On");
    EXPECT_EQ(Commands(), Strings{"13 01 00 00"});
    const std::string log = ProbeLog(CLSID_ZorazVideo);
    EXPECT_NE(log.find("SetMaximized 1\nSetMaximized 0\n"), std::string::npos) << log;
}

TEST_F(MenuTest, AboutOpensTheWebAddressWhenItsFieldIsClicked)
{
    Start();
    WithModal([&] { Window().onCommand(app::kCmdAbout); },
              [&](QWidget* modal) {
                  auto* about = qobject_cast<app::AboutDialog*>(modal);
                  ASSERT_NE(about, nullptr);
                  EXPECT_TRUE(opened.empty()) << "opening the box opens nothing";
                  QTest::qWait(20);
                  Screenshot(about, "about-box");
                  // Clicking the address field opens the address once and moves focus to OK.
                  QTest::mouseClick(about->addressField(), Qt::LeftButton);
                  QTest::qWait(20);
                  EXPECT_TRUE(about->okButton()->hasFocus());
                  about->accept();
              });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().toString().toStdString(), app::kWebAddress);
}

TEST_F(MenuTest, HelpOpensTheInstalledPages)
{
    Start();
    Window().showHelp();
    ASSERT_NE(Window().helpWindow(), nullptr);
    const QUrl page = Window().helpWindow()->browser()->source();
    EXPECT_TRUE(page.isLocalFile());
    EXPECT_TRUE(page.toLocalFile().endsWith("/help/index.html"));
    EXPECT_TRUE(opened.empty()) << "shown in the program's own window, not a browser";
}

TEST_F(MenuTest, Screenshots)
{
    Start();
    // The speech module, when built, shows a real module's menu; else the test module does.
    const bool speech = std::filesystem::exists(BinPath("Sayfold.so")) && RegisterServer("Sayfold.so") == S_OK;
    SelectModules([&](app::ModuleSelectionDialog& d) {
        Pick(d.availableList(), speech ? "Text-to-Speech" : "Test Commands");
        d.addSelected();
        QTest::qWait(20);
        Screenshot(&d, "select-modules");
    });
    // Sets 1071 and Speak pressed, so the control-window picture shows pressed buttons.
    Click(1071);
    Click(ControlId::Speak);
    QTest::qWait(50);
    Screenshot(&Window(), "control-window");

    Click(ControlId::VideoOn);
    QTest::qWait(1500);  // a few frames of the test pattern
    Screenshot(Window().videoWindow(), "video-window");
    Click(ControlId::VideoOn);

    app::ScriptWindow& script = *Window().scriptWindow();
    const std::string path = env.Home() + "/patrol.rbt";
    // The temporary ofstream flushes and closes at the end of this statement, before readFile
    // opens the path.
    std::ofstream(path) << "mode remote\nmove legs north slow\nwait 20\nstop legs\n"
                           "move head left\nwait 5\nstop head\nlight change\nend\n";
    script.readFile(QString::fromStdString(path));
    script.commandLine()->setText("move leftarm up rightarm up");
    // The script command is issued again after the screenshot.
    Window().onCommand(app::kCmdScript);
    QTest::qWait(50);
    Screenshot(&script, "script-window");
    Window().onCommand(app::kCmdScript);

    Window().move(0, 0);
    QMenu* menu = Window().popupMenu();
    menu->popup(Window().frameGeometry().topRight());
    // The offscreen screen is narrower than a desktop: put the menus where a desktop shows them.
    menu->move(Window().frameGeometry().topRight());
    QTest::qWait(50);
    // Once a module is loaded, the popup's last action is its submenu; it is highlighted and
    // opened beside the menu.
    QAction* moduleItem = menu->actions().back();
    menu->setActiveAction(moduleItem);
    QMenu* sub = moduleItem->menu();
    sub->popup(menu->geometry().topRight());
    // Puts the submenu one pixel right of the menu, level with the highlighted item: the menu's
    // top plus that item's offset.
    sub->move(menu->geometry().right() + 1, menu->geometry().top() + menu->actionGeometry(moduleItem).top());
    QTest::qWait(50);
    // One picture covers the window and both menus.
    Screenshot({&Window(), menu, moduleItem->menu()}, "popup-menu");
    moduleItem->menu()->hide();
    menu->hide();
}

}  // namespace
}  // namespace zoraz::test
