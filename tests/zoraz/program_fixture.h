// ProgramTest: the main program's real control window over the real kernel, robot link and
// video module, loaded through a private registry, driving a zoraz-sim started for the test.
// Message boxes are answered by a scripted responder, blocking waits by a test clock, and the
// browser by a recorder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QUrl>

#include "framework/ui/message_box.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"
#include "zoraz/app/clock.h"
#include "zoraz/app/control_window.h"

class QWidget;

namespace zoraz::test {

using panel::ControlId;

// Counts the time the program would have waited instead of waiting.
class TestClock final : public app::Clock {
public:
    void Sleep(int milliseconds) override
    {
        waits.push_back(milliseconds);
        total += milliseconds;
        if (onSleep)
            onSleep(milliseconds);
    }
    std::vector<int> waits;
    long long total = 0;
    std::function<void(int)> onSleep;
};

// One message box the program showed.
struct ShownBox {
    std::string text;
    std::string caption;
    UINT flags = 0;
    std::string splash;  // the splash window's status line at that moment
    HWND owner = nullptr;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator (once per test) with `settings`.
    bool StartSim(const SimSettings& settings);
    // Registers the kernel, the robot link and the video module (`videoServer`).
    void RegisterProduct(const std::string& videoServer = ZORAZ_TEST_VIDEO_SERVER);

    // Creates the control window and runs its start-up; the window is shown when it succeeds.
    bool StartProgram(bool splash = false);
    // Closes the window: the shutdown sequence.
    void CloseProgram();

    app::ControlWindow& Window() { return *window_; }
    QAbstractButton* Control(int id) { return window_->control(id); }
    QAbstractButton* Control(ControlId id) { return window_->control(id); }
    // A click on control `id`: flips a toggle, then runs its command.
    void Click(int id);
    void Click(ControlId id) { Click(panel::CommandOf(id)); }
    bool Pressed(int id);
    bool Pressed(ControlId id) { return Pressed(panel::CommandOf(id)); }

    // Answers Yes/No questions: each question whose text contains `text` takes the next answer
    // of `answers`; once they are used up it is answered No. OK boxes are simply recorded.
    void AnswerQuestions(const std::string& text, std::vector<int> answers);
    // Texts of the boxes shown so far.
    std::vector<std::string> Texts() const;
    int CountBoxes(const std::string& text) const;
    // Every box's text on one line, for failure messages.
    std::string Told() const;
    std::vector<ShownBox> boxes;
    // Called with every box before it is answered.
    std::function<void(const MessageBoxRequest&)> onBox;

    // The log of a loaded test module (tests/zoraz/test_modules): one line per call it got.
    std::string ProbeLog(REFCLSID clsid);

    // Commands the simulator received since the last ClearCommands, as "03 00 00 00".
    std::vector<std::string> Commands();
    void ClearCommands();

    // Runs `action` once a modal dialog is up (QApplication::activeModalWidget) and returns
    // when `trigger` (which opens it) has returned.
    void WithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& action);

    // Saves a picture of `widget` (or of the whole offscreen screen when null) as NAME.png in
    // the build folder's screenshots folder; returns its path.
    std::string Screenshot(QWidget* widget, const std::string& name);
    // The same for several top-level windows (a window and its menus), drawn where they stand
    // relative to each other on a plain ground, whatever the size of the offscreen screen.
    std::string Screenshot(const std::vector<QWidget*>& windows, const std::string& name);

    // What the capture file's save dialog answers ("": cancelled); a file in the test's home.
    QString captureFileAnswer;

    TestEnvironment env;
    std::unique_ptr<RobotSimulator> sim;
    TestClock clock;
    std::vector<QUrl> opened;

private:
    struct Answers {
        std::string text;
        std::vector<int> answers;
    };
    std::vector<Answers> answers_;
    std::unique_ptr<app::ControlWindow> window_;
};

// Simulator settings by starting state.
inline SimSettings SimIn(const std::string& state)
{
    SimSettings settings;
    settings.state = state;
    return settings;
}

}  // namespace zoraz::test
