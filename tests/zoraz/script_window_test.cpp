// The script window over the real interpreter and robot link: typed commands, reading script
// files, a paced run against the simulated robot, and the errors a user can cause.
#include <fstream>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "tests/zoraz/program_fixture.h"
#include "zoraz/app/script_window.h"

namespace zoraz::test {
namespace {

using Strings = std::vector<std::string>;

class ScriptWindowTest : public ProgramTest {
protected:
    // Each test starts with the program running, and the commands sent during start-up are
    // cleared. Commands() then holds only what the test itself sent.
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(StartSim(SimIn("remote")));
        RegisterProduct();
        ASSERT_TRUE(StartProgram()) << Told();
        ClearCommands();
    }
    void TearDown() override
    {
        // The file chooser is static and would outlive this test's window, so it is reset before
        // the base TearDown.
        app::ScriptWindow::SetFileChooser(nullptr);
        ProgramTest::TearDown();
    }
    std::string WriteScript(const std::string& name, const std::string& text)
    {
        const std::string path = env.Home() + "/" + name;
        // Binary mode writes the text byte for byte, so the CRLF endings and the raw bytes reach
        // the script reader unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    app::ScriptWindow& Script() { return *Window().scriptWindow(); }
};

TEST_F(ScriptWindowTest, MenuItemShowsAndHidesTheWindowWithItsCheckMark)
{
    QAction* item = Window().menuAction(app::kCmdScript);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(Script().isVisible());
    Window().onCommand(app::kCmdScript);
    EXPECT_TRUE(Script().isVisible());
    EXPECT_TRUE(item->isChecked());
    Script().close();  // its own close button hides it and clears the mark
    EXPECT_FALSE(Script().isVisible());
    EXPECT_FALSE(item->isChecked());
    Window().onCommand(app::kCmdScript);
    EXPECT_TRUE(Script().isVisible());
}

TEST_F(ScriptWindowTest, ExecCmdSendsTheLineAndEmptiesIt)
{
    Script().commandLine()->setText("MOVE Legs North");
    // A click on button 1013 sends the typed line, and the simulator logs exactly one command. The
    // line is emptied after a good command and after a bad one.
    Script().button(1013)->click();
    EXPECT_EQ(Commands(), Strings{"03 00 00 00"});
    EXPECT_TRUE(Script().commandLine()->text().isEmpty());

    Script().commandLine()->setText("jump high");
    Script().button(1013)->click();
    // An unknown command gives an error box, captioned "Zoraz", and sends nothing.
    EXPECT_EQ(Texts(), Strings{"Command Error!!!"});
    EXPECT_EQ(boxes.front().caption, "Zoraz");
    EXPECT_TRUE(Script().commandLine()->text().isEmpty());
}

TEST_F(ScriptWindowTest, RunsAScriptFileAgainstTheRobot)
{
    const std::string path = WriteScript("walk.rbt",
                                         "move legs north fast\r\nwait 1\r\nstop legs\r\nmove head left\r\nend\r\n");
    app::ScriptWindow::SetFileChooser([&](QWidget*) { return QString::fromStdString(path); });
    Script().button(1039)->click();
    EXPECT_EQ(Script().pathField()->text().toStdString(), path);
    // The file's CRLF endings are shown as plain newlines in the script text.
    EXPECT_TRUE(Script().scriptText()->toPlainText().startsWith("move legs north fast\nwait 1\n"));

    Script().button(1038)->click();
    // The run goes on asynchronously. The command line shows the current line, so reading "end"
    // means the run has reached the last line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Script().commandLine()->text() == "end"; }, 10000));
    // The script has five lines but produces three commands: "wait 1" and "end" send nothing.
    EXPECT_EQ(Commands(), (Strings{"03 10 00 00", "03 F0 00 00", "04 30 00 00"}));
    EXPECT_EQ(Script().runner().Position(), 0u) << "the next run starts from the top";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScriptWindowTest, ScriptLineErrorStopsTheRunWithTheLineQuoted)
{
    // The first line runs and the second fails, so the third is never sent. The quoted line
    // appears in lower case, as "fly away", although the file wrote "Fly Away".
    Script().readFile(QString::fromStdString(WriteScript("bad.rbt", "light change\nFly Away\nlight change\nend\n")));
    Script().runScript();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 10000));
    EXPECT_EQ(Texts(), Strings{"\"fly away\" Command Error!!!"});
    EXPECT_EQ(Commands(), Strings{"11 00 00 00"});
    EXPECT_FALSE(Script().runner().IsRunning());
}

TEST_F(ScriptWindowTest, MissingFileIsToldAndTheScriptKept)
{
    Script().readFile(QString::fromStdString(WriteScript("good.rbt", "light change\nend\n")));
    const std::string missing = env.Home() + "/no such folder/gone.rbt";
    Script().readFile(QString::fromStdString(missing));
    EXPECT_EQ(Texts(), Strings{missing + " was not found."});
    EXPECT_EQ(Script().pathField()->text().toStdString(), missing) << "the field names the file that failed";
    // A failed read keeps the script text that was read before; only the path field changes.
    EXPECT_EQ(Script().scriptText()->toPlainText(), "light change\nend\n");

    Script().readFile(QString::fromStdString(env.Home()));  // a folder is no script
    EXPECT_EQ(boxes.back().text, "Access to " + env.Home() + " was denied.");
    // After two failed reads, running still uses the script from the first good read, so the one
    // light command is sent.
    Script().runScript();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Script().commandLine()->text() == "end"; }, 10000));
    EXPECT_EQ(Commands(), Strings{"11 00 00 00"});
}

TEST_F(ScriptWindowTest, BinaryFileRunsOnlyItsPrintableLines)
{
    std::string text = "light change\n";
    // A line of non-printable bytes lies between two good lines. It is skipped, and only the two
    // printable commands are sent.
    text += std::string("\x01\x02\xff\xfe", 4);
    text += "\nspeaker on\nend\n";
    Script().readFile(QString::fromStdString(WriteScript("binary.rbt", text)));
    Script().runScript();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Script().commandLine()->text() == "end"; }, 10000));
    EXPECT_EQ(Commands(), (Strings{"11 00 00 00", "15 30 00 00"}));
}

}  // namespace
}  // namespace zoraz::test
