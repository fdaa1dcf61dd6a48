// ScriptRunner: runs the text of a robot script file line by line, paced by a timer, as the
// script window's "Read File" and "Run Script" buttons (or a terminal) drive it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "zoraz/script/pacing_timer.h"
#include "zoraz/script/script_interpreter.h"

namespace zoraz::script {

// The script text holds at most this many bytes of a file; a longer file is cut there.
inline constexpr size_t kScriptBufferSize = 10000;
// A script line holds at most this many characters; the rest of a longer line is dropped.
inline constexpr size_t kScriptLineLimit = 255;
// Time between two script lines, in milliseconds.
inline constexpr int kScriptPacingMs = 50;

// Why a run stopped.
enum class ScriptStop {
    End,          // an "end" line: the position is back at the start of the text
    EndOfText,    // the text ended without an "end" line: handled as "end"
    SyntaxError,  // a line was not understood: position back at the start, error shown
    ReadFailed,   // the robot's status read failed: the position stays after the line just
                  // run, so the next Run continues there
};

// What a run shows. The script window puts these into its fields and message boxes; a
// terminal prints them.
class ScriptView {
public:
    // The command line field: each line as it runs ("wait 10" for a wait), "end" at the end.
    virtual void ShowCommandLine(const std::string& text) = 0;
    // The script text field: the text after reading a file, and again at "end".
    virtual void ShowScriptText(const std::string& text) = 0;
    // An error for an OK box: "\"line\" Command Error!!!".
    virtual void ShowError(const std::string& message) = 0;
    // The run has stopped, after what the other calls showed.
    virtual void RunStopped(ScriptStop /*reason*/) {}

protected:
    ~ScriptView() = default;
};

class ScriptRunner {
public:
    // The three must outlive the runner. The runner takes `timer`'s handler for itself.
    ScriptRunner(ScriptInterpreter& interpreter, PacingTimer& timer, ScriptView& view);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // "Read File": reads at most kScriptBufferSize bytes of the file as the new script text and
    // shows it. The run position is not moved, so a stopped run continues at the same offset in
    // the new text. When the file cannot be opened or read, `*error` names it and the cause and
    // the previous text stays.
    bool ReadFile(const std::string& path, std::string* error);
    // The same with a text already in memory (also cut at kScriptBufferSize bytes).
    void SetText(std::string_view text);

    // "Run Script": starts the run, or restarts its 50 ms pacing when it runs already. Does
    // nothing and returns false when the text does not begin with a printable character.
    bool Run();
    // Stops the timer without moving the position: a driver's way out (the rules themselves
    // stop a run only at "end", a syntax error or a failed status read).
    void Halt();
    bool IsRunning() const { return timer_.IsActive(); }

    // One expiry of the pacing timer: runs the next line. Public for drivers that pace
    // themselves; normally the timer calls it.
    void Step();

    // Offset of the next line in the text.
    size_t Position() const { return position_; }
    // The text, up to its first zero byte.
    std::string Text() const;

private:
    void Finish(ScriptStop reason);

    ScriptInterpreter& interpreter_;
    PacingTimer& timer_;
    ScriptView& view_;
    // The text and a terminating zero that is never overwritten, so no scan can pass the end.
    std::array<unsigned char, kScriptBufferSize + 1> buffer_{};
    size_t position_ = 0;
};

// The period of a "wait" line's timer for its argument (the text after "wait "): the first
// three characters are read as a decimal number n of tenths of a second, ending at the first
// non-digit, and the wait lasts ((n + 1) / 2) * 200 + 1 ms. `shown` receives those three
// characters.
int WaitPeriodMs(std::string_view argument, std::string* shown);

}  // namespace zoraz::script
