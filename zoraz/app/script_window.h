// ScriptWindow: types robot commands one at a time, or reads a robot script file (.rbt) and runs
// it line by line, over the UI-free script interpreter and runner.
#pragma once

#include <functional>

#include <QDialog>

#include "zoraz/app/robot_session.h"
#include "zoraz/script/qt_pacing_timer.h"
#include "zoraz/script/script_interpreter.h"
#include "zoraz/script/script_runner.h"
#include "zoraz/script/sound_player.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zoraz::app {

class ControlWindow;

class ScriptWindow final : public QDialog, private script::ScriptView {
    Q_OBJECT
public:
    // Created hidden. `session` must outlive the window: its device and status record drive the
    // interpreter.
    ScriptWindow(ControlWindow* owner, RobotSession& session);
    ~ScriptWindow() override;

    // "Exec Cmd": interprets the command line once.
    void execCommand();
    // "Read File" after the file was chosen: shows the path and reads the script.
    void readFile(const QString& path);
    // "Run Script": starts the run, or restarts its pacing.
    void runScript();

    QLineEdit* commandLine() const { return command_; }
    QLineEdit* pathField() const { return path_; }
    QPlainTextEdit* scriptText() const { return text_; }
    QPushButton* button(int id) const;
    script::ScriptRunner& runner() { return runner_; }

    // How "Read File" asks for a file: the open-file dialog, unless a test answers instead.
    // Returns the chosen path, or an empty string when the user cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;
    static void SetFileChooser(FileChooser chooser);

    void reject() override;

    // Shows the window above the control window that owns it: its transient child, and kept on
    // top as its owner is, so the owner never covers it.
    void showAboveOwner();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void chooseFile();

    // ScriptView.
    void ShowCommandLine(const std::string& text) override;
    void ShowScriptText(const std::string& text) override;
    void ShowError(const std::string& message) override;

    ControlWindow* owner_;
    script::SoundPlayer sound_;
    script::ScriptInterpreter interpreter_;
    script::QtPacingTimer timer_;
    script::ScriptRunner runner_;

    QLineEdit* command_ = nullptr;
    QPushButton* exec_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* run_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace zoraz::app
