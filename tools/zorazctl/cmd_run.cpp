// zorazctl run: runs a robot script file with the script window's rules, printing each line.
#include <cstdio>

#include <QCoreApplication>
#include <QEventLoop>

#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/robot_status.h"
#include "tools/zorazctl/session.h"
#include "zoraz/script/qt_pacing_timer.h"
#include "zoraz/script/script_file.h"
#include "zoraz/script/script_runner.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl run FILE.rbt\n"
    "\n"
    "Runs a robot script: one command per line, at least 50 ms apart, \"wait N\" pausing for N\n"
    "tenths of a second (rounded up to an even count), \"end\" ending the run. Only the first\n"
    "10000 bytes of the file are read, and lines are cut at 255 characters. Each line is\n"
    "printed as it runs. The robot's status is read every 500 ms, as the control window does.\n"
    "\n"
    "The run stops at \"end\" or at the end of the text (exit status 0); at a line that is not\n"
    "understood, printing \"\\\"line\\\" Command Error!!!\" (exit status 2); and when the robot\n"
    "stops answering (exit status 74).\n";

// Prints what the script window would show.
class TerminalView final : public zoraz::script::ScriptView {
public:
    // The view ends the run only by exiting this loop, so the loop must outlive the view; RunRun
    // keeps both on its stack.
    explicit TerminalView(QEventLoop& loop) : loop_(loop) {}

    void ShowCommandLine(const std::string& text) override
    {
        std::printf("%s\n", text.c_str());
        // Flushing after each line makes every line appear as it runs, even when stdout is a pipe
        // or file and so fully buffered.
        std::fflush(stdout);
    }
    // The script text itself is not echoed; only the lines as they run are printed.
    void ShowScriptText(const std::string&) override {}
    void ShowError(const std::string& message) override
    {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    void RunStopped(zoraz::script::ScriptStop reason) override
    {
        using zoraz::script::ScriptStop;
        // Each stop reason ends the event loop, and the code passed to Exit becomes the value of
        // loop.exec() in RunRun and so the process exit status: End and EndOfText give kExitOk, a
        // line that is not understood gives kExitSyntax, and a failed status read prints its
        // message and gives kExitLinkLost.
        switch (reason) {
        case ScriptStop::End:
        case ScriptStop::EndOfText:
            Exit(kExitOk);
            break;
        case ScriptStop::SyntaxError:
            Exit(kExitSyntax);
            break;
        case ScriptStop::ReadFailed:
            Exit(Fail(kExitLinkLost, "Stopped: the robot's status read failed."));
            break;
        }
    }
    void Exit(int code) { loop_.exit(code); }

private:
    QEventLoop& loop_;
};

}  // namespace

int RunRun(const Arguments& args)
{
    // Exactly one positional argument, the script file, is accepted.
    const std::vector<std::string>& files = args.Positional();
    if (files.size() != 1)
        return UsageError("run", files.empty() ? "no script file given" : "give one script file");

    // The file first: a bad file is reported without touching the robot.
    std::string text;
    std::string error;
    // At most kScriptBufferSize bytes are read into text; on failure error holds the message, and
    // the run ends with kExitNoInput.
    if (!zoraz::script::ReadScriptFile(files.front(), zoraz::script::kScriptBufferSize, &text, &error))
        return Fail(kExitNoInput, error);

    KernelSession session;
    // OpenRobot's own exit code is passed through unchanged when the robot cannot be opened.
    if (int code = session.OpenRobot(); code != kExitOk)
        return code;
    // The result of this first read is not checked here; a link that fails is caught by the poll's
    // later reads.
    session.ReadStatus();

    QEventLoop loop;
    TerminalView view(loop);
    zoraz::script::SoundPlayer sound;
    // The interpreter works on the same device and status that the poll below refreshes.
    zoraz::script::ScriptInterpreter interpreter(session.Device(), session.Status(), sound);
    zoraz::script::QtPacingTimer timer;
    zoraz::script::ScriptRunner runner(interpreter, timer, view);
    runner.SetText(text);
    // Run returning false means nothing was started, so there is no loop to enter.
    if (!runner.Run()) {
        return Fail(kExitNotAScript, files.front() + " does not begin with a printable character: "
                                                      "nothing to run.");
    }
    // Without a window nobody would notice a lost robot during a long wait: the poll ends the
    // run as soon as a status read fails.
    StatusPoll poll(session.Device(), session.Status(), [&] {
        // The runner is halted before the loop is exited, so no further script line runs after the
        // link is lost.
        runner.Halt();
        view.Exit(Fail(kExitLinkLost, "Lost the robot: its status read failed; the run stopped."));
    });
    poll.Start();
    // Blocks until the view or the poll calls Exit; the value is the code that call was given.
    const int code = loop.exec();
    // The poll is stopped first so its callback cannot fire once the run has ended.
    poll.Stop();
    // Halt is called on every way out, so the runner is stopped whichever of the view or the poll
    // ended the loop.
    runner.Halt();
    // Sounds started by the script are stopped so none keep playing after the command returns.
    zoraz::script::PlatformSoundOutput().StopAll();
    return code;
}

// The subcommand's row in main.cpp's table.
extern const Command kRunCommand;
// The run subcommand takes no options, only the script file.
const Command kRunCommand{"run", "run a robot script file (.rbt), printing each line",
                          kHelp, {}, RunRun};

}  // namespace zorazctl
