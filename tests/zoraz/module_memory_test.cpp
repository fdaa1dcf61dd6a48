// The module selection across runs: what "Select Modules" leaves loaded with OK is stored in
// the user's hive, a restart loads it again in order with its submenus, a module that is gone
// is told once and dropped, and the installer's first selection holds the household modules.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QtTest/QTest>

#include "interfaces/ids.h"
#include "interfaces/module_names.h"
#include "platform/com/runtime.h"
#include "tests/zoraz/program_fixture.h"
#include "tests/zoraz/test_modules/test_modules.h"
#include "zoraz/app/module_memory.h"
#include "zoraz/app/module_selection_dialog.h"

namespace zoraz::test {
namespace {

using Strings = std::vector<std::string>;
using Ids = std::vector<CLSID>;
using programtest::CLSID_TestCommands;
using programtest::CLSID_TestFailing;

// A class id no server registers.
constexpr CLSID kNeverInstalled = {0x0BADF00D, 0x0001, 0x4002, {0x80, 0x03, 0, 0, 0, 0, 0, 0x04}};

// Keeps the order of the ids and turns each into its string form, so a failed comparison of two
// module lists prints readable ids.
std::vector<std::string> Names(const Ids& ids)
{
    std::vector<std::string> names;
    for (const CLSID& clsid : ids)
        names.push_back(GuidToString(clsid));
    return names;
}

// Every test here starts with a simulator in the "remote" state, the product's servers and the
// test-commands server registered, and the program not yet started. A test can therefore store a
// selection in the hive, or register more servers, before StartProgram.
class ModuleMemoryTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(StartSim(SimIn("remote")));
        RegisterProduct();
        ASSERT_EQ(RegisterServer("ZorazTestCommands.so"), S_OK);
    }

    void RegisterHousehold()
    {
        // A fatal assertion inside this void helper only leaves the helper, so after a failed
        // registration the calling test still goes on and fails later.
        for (const char* server : {"Ticklet.so", "Sayfold.so", "Dosely.so", "Datewise.so"})
            ASSERT_EQ(RegisterServer(server), S_OK) << server;
    }

    // "Select Modules": `choose` works the dialog, which then closes with OK or Cancel.
    void SelectModules(const std::function<void(app::ModuleSelectionDialog&)>& choose, bool ok = true)
    {
        // The command opens the dialog modally. WithModal finds it by polling from inside the
        // dialog's own event loop, so `choose` and the closing button both run while onCommand is
        // still waiting. onCommand returns only after the dialog has closed.
        WithModal([&] { Window().onCommand(app::kCmdSelectModules); },
                  [&](QWidget* modal) {
                      // Any other modal widget, such as a message box, gives null here, and the
                      // test fails on this line instead of dereferencing it.
                      auto* dialog = qobject_cast<app::ModuleSelectionDialog*>(modal);
                      ASSERT_NE(dialog, nullptr);
                      choose(*dialog);
                      if (ok)
                          dialog->accept();
                      else
                          dialog->reject();
                  });
    }

    static void Add(app::ModuleSelectionDialog& d, const char* name)
    {
        // Exactly one entry in the available list must carry this exact name. No match, or the
        // same name twice, fails the call before anything moves.
        const QList<QListWidgetItem*> found = d.availableList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        d.availableList()->setCurrentItem(found.front());
        d.addSelected();
    }

    QMenu* ModuleSubmenu(const QString& title)
    {
        // Only top-level actions that own a submenu are matched, so a plain item with the same
        // text is passed over. The result is null when no such submenu exists.
        for (QAction* action : Window().popupMenu()->actions()) {
            if (action->menu() != nullptr && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    // Closes the program and starts it again over the same registry and simulator.
    bool Restart(bool splash = false)
    {
        // Only the window is made again, so the registry and the simulator carry over. Clearing
        // `boxes` leaves later checks with only what the second start showed.
        CloseProgram();
        boxes.clear();
        return StartProgram(splash);
    }

    // With nothing stored this gives {GUID_NULL}, which cannot equal any expected list, so a
    // missing selection fails the comparison instead of passing for an empty one.
    static Ids Remembered() { return app::RememberedModules().value_or(Ids{GUID_NULL}); }
};

TEST_F(ModuleMemoryTest, OkStoresTheLoadedListAndCancelDoesNot)
{
    ASSERT_TRUE(StartProgram()) << Told();
    EXPECT_FALSE(app::RememberedModules()) << "nothing is stored before the first choice";

    SelectModules([](app::ModuleSelectionDialog& d) { d.addAll(); }, /*ok=*/false);
    EXPECT_FALSE(app::RememberedModules()) << "Cancel stores nothing";

    SelectModules([](app::ModuleSelectionDialog& d) { Add(d, programtest::kCommandsModuleName); });
    // The stored list is the whole loaded-module list. It holds the control and video modules
    // loaded at start-up as well as the one add-on chosen in the dialog.
    const Ids expected{CLSID_Control, CLSID_ZorazVideo, CLSID_TestCommands};
    EXPECT_EQ(Names(Window().loadedModules()), Names(expected));
    EXPECT_EQ(Names(Remembered()), Names(expected)) << "the loaded-module list, in its order";

    // Removing every add-on and cancelling leaves the stored choice as it was.
    SelectModules([](app::ModuleSelectionDialog& d) { d.removeAll(); }, /*ok=*/false);
    EXPECT_EQ(Names(Remembered()), Names(expected));
}

TEST_F(ModuleMemoryTest, RestartLoadsTheRememberedModulesInOrderWithTheirSubmenus)
{
    RegisterHousehold();
    ASSERT_TRUE(StartProgram()) << Told();
    // Chosen in an order of the user's own: the next start keeps it.
    SelectModules([](app::ModuleSelectionDialog& d) {
        Add(d, programtest::kCommandsModuleName);
        for (const char* name : {kModuleNameTimer, kModuleNameTextToSpeech, kModuleNameMedication,
                                 kModuleNameAppointments})
            Add(d, name);
    });
    ASSERT_TRUE(boxes.empty()) << Told();
    const Ids chosen = Window().loadedModules();
    // 7 = the control and video modules, plus the test-commands module and the four household
    // modules that were added.
    ASSERT_EQ(chosen.size(), 7u);

    // The splash is on so that this start takes the same path as the real program.
    ASSERT_TRUE(Restart(/*splash=*/true)) << Told();
    EXPECT_TRUE(boxes.empty()) << Told();
    EXPECT_EQ(Names(Window().loadedModules()), Names(chosen));
    QMenu* verbs = ModuleSubmenu(programtest::kCommandsModuleName);
    ASSERT_NE(verbs, nullptr);
    ASSERT_EQ(verbs->actions().size(), 2);
    // The first submenu item carries kFirstModuleCommand as its data. Triggering the second item
    // must reach the module, which logs "Invoke Count Sheep".
    EXPECT_EQ(verbs->actions()[0]->data().toInt(), app::kFirstModuleCommand);
    verbs->actions()[1]->trigger();
    EXPECT_NE(ProbeLog(CLSID_TestCommands).find("Invoke Count Sheep"), std::string::npos);
    EXPECT_NE(ModuleSubmenu(kModuleNameTextToSpeech), nullptr);
    // 10 = the 8 items a start with no stored selection has (see
    // NoStoredSelectionLeavesTheMenuAsBuilt) plus the submenus of the test-commands and
    // text-to-speech modules.
    EXPECT_EQ(Window().popupMenu()->actions().size(), 10) << "eight items and two submenus";

    // What the user sees: the control window with its menu open on a module's submenu.
    Window().move(0, 0);
    QMenu* menu = Window().popupMenu();
    menu->popup(Window().frameGeometry().topRight());
    // The move after popup pins the menu to the window's top-right corner, wherever popup placed
    // it. The short wait lets the menus paint before they are grabbed.
    menu->move(Window().frameGeometry().topRight());
    QTest::qWait(50);
    QAction* speechItem = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == kModuleNameTextToSpeech)
            speechItem = action;
    ASSERT_NE(speechItem, nullptr);
    menu->setActiveAction(speechItem);
    QMenu* sub = speechItem->menu();
    sub->popup(menu->geometry().topRight());
    // The submenu is placed one pixel right of the main menu, level with the top of its own item.
    sub->move(menu->geometry().right() + 1, menu->geometry().top() + menu->actionGeometry(speechItem).top());
    QTest::qWait(50);
    Screenshot({&Window(), menu, sub}, "restart-with-household-modules");
    sub->hide();
    menu->hide();
}

TEST_F(ModuleMemoryTest, AModuleThatIsGoneIsToldOnceAndDropped)
{
    ASSERT_EQ(RegisterServer("ZorazTestFailing.so"), S_OK);
    // The stored list holds an id that no server registers and a registered module that fails to
    // load, placed between modules that load.
    ASSERT_TRUE(app::RememberModules({CLSID_Control, CLSID_ZorazVideo, kNeverInstalled, CLSID_TestFailing,
                                      CLSID_TestCommands}));
    ASSERT_TRUE(StartProgram(/*splash=*/true)) << Told();
    // There is one box per bad entry, in list order. The unregistered id is shown by its id
    // string, and the failing module by its module name.
    EXPECT_EQ(Texts(), (Strings{"Cannot load module " + GuidToString(kNeverInstalled),
                                std::string("Cannot load module ") + programtest::kFailingModuleName}));
    for (const ShownBox& box : boxes)
        EXPECT_EQ(box.splash, "Loading Modules") << box.text;
    EXPECT_NE(ModuleSubmenu(programtest::kCommandsModuleName), nullptr) << "start-up went on";
    const Ids kept{CLSID_Control, CLSID_ZorazVideo, CLSID_TestCommands};
    EXPECT_EQ(Names(Window().loadedModules()), Names(kept));
    // The stored selection is rewritten without the two bad entries, which is why the second start
    // below shows no box at all.
    EXPECT_EQ(Names(Remembered()), Names(kept));

    ASSERT_TRUE(Restart(/*splash=*/true)) << Told();
    EXPECT_TRUE(boxes.empty()) << "told once: " << Told();
    EXPECT_EQ(Names(Window().loadedModules()), Names(kept));
}

TEST_F(ModuleMemoryTest, NoStoredSelectionLeavesTheMenuAsBuilt)
{
    ASSERT_TRUE(StartProgram()) << Told();
    EXPECT_EQ(Window().popupMenu()->actions().size(), 8);
    EXPECT_TRUE(Window().loadedModules().empty());
    // The test-commands server is registered by SetUp, but with no stored selection its module is
    // never loaded.
    EXPECT_EQ(ProbeLog(CLSID_TestCommands), "(not loaded)");
}

// The installer's switch, run as the installer runs it: the program alone, no window.
int RunFirstSelection()
{
    QProcess zoraz;
    zoraz.start(QString::fromStdString(BinPath("zoraz")), {"--remember-household-modules"});
    // The wait allows 60 seconds. A timeout or a crash gives -1; otherwise the result is the
    // program's own exit code.
    if (!zoraz.waitForFinished(60000))
        return -1;
    return zoraz.exitStatus() == QProcess::NormalExit ? zoraz.exitCode() : -1;
}

TEST_F(ModuleMemoryTest, FirstSelectionHoldsTheInstalledHouseholdModulesAndKeepsAChoiceMade)
{
    // Speech is not installed here: the first selection holds what is.
    for (const char* server : {"Ticklet.so", "Dosely.so", "Datewise.so"})
        ASSERT_EQ(RegisterServer(server), S_OK) << server;
    ASSERT_EQ(RunFirstSelection(), 0);
    // Only the three household servers registered above are stored, in this order. Speech is not
    // registered, so it does not appear.
    EXPECT_EQ(Names(Remembered()), Names({CLSID_Timer, CLSID_Medication, CLSID_Appointments}));

    ASSERT_TRUE(app::RememberModules({CLSID_TestCommands}));
    ASSERT_EQ(RunFirstSelection(), 0);
    // When a selection is already stored, the switch leaves it as it is and still exits with 0.
    EXPECT_EQ(Names(Remembered()), Names({CLSID_TestCommands})) << "the user's own choice stands";
}

}  // namespace
}  // namespace zoraz::test
