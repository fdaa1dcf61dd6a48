// The zoraz-sim child process of a test and its control socket.
#include "tests/support/sim_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <filesystem>
#include <thread>

#include "interfaces/ids.h"
#include "platform/device/device_root.h"
#include "platform/device/local_socket.h"
#include "platform/files/durable_file.h"
#include "tests/support/test_env.h"

namespace zoraz::test {
namespace {

using Clock = std::chrono::steady_clock;

// Generous limits: they only bound a broken simulator, they time nothing.
constexpr int kStartLimitMs = 10000;
// Bounds a single Control call, across all of its reads.
constexpr int kReplyLimitMs = 5000;
// Bounds each wait in Stop and Kill. Stop can wait twice this long, once after SIGTERM and once
// after SIGKILL.
constexpr int kStopLimitMs = 5000;

// Text that is not a JSON object, including the "" of an unanswered Control, gives an empty
// object. Every field read from it then falls back to Qt's defaults: empty strings, 0 and false.
QJsonObject ParseObject(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

}  // namespace

RobotSimulator::RobotSimulator(const SimSettings& settings)
{
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder. The folder holds the
    // control socket and output.txt, and the destructor removes it.
    std::string pattern = (std::filesystem::temp_directory_path() / "zoraz-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        startError_ = "cannot create a folder for the simulator";
        return;
    }
    folder_ = pattern;
    const std::string root = device::DeviceRoot();
    interfacePath_ = device::ClassFolder(GUID_DEVINTERFACE_ZORAZ) + "/" + settings.name;

    // Each option and its value are separate argv entries. Faults become repeated "--fault" pairs,
    // and the extra arguments go last.
    std::vector<std::string> args = {BinPath("zoraz-sim"),
                                     "--device-root", root,
                                     "--name", settings.name,
                                     "--control", ControlPath(),
                                     "--state", settings.state,
                                     "--init-ms", std::to_string(settings.initMs),
                                     "--confirm-ms", std::to_string(settings.confirmMs)};
    for (const std::string& fault : settings.faults) {
        args.push_back("--fault");
        args.push_back(fault);
    }
    args.insert(args.end(), settings.extraArgs.begin(), settings.extraArgs.end());
    // argv points into the strings of args, so args must outlive execv. Building argv and
    // outputPath before fork leaves the child with nothing to allocate.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string outputPath = folder_ + "/output.txt";

    // The parent's pid is taken before fork so the child can tell whether the parent died before
    // prctl ran. In that case no death signal would ever come, and the child exits with 127
    // instead.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls until exec. The simulator ends with the test process,
        // even when a test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        // stdout and stderr both go to output.txt, which Output reads back for start errors.
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0)
            ::_exit(127);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // The child inherits the parent's signal mask across fork and exec. A blocked SIGTERM
        // would keep Stop from ending the simulator.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // On fork failure pid_ stays negative, so Running, Stop and Kill treat the simulator as
    // already ended.
    if (pid_ < 0) {
        startError_ = "fork failed";
        return;
    }

    // Every 10 ms the loop checks that the child still runs, then connects and asks for "state". A
    // non-empty reply means the simulator is ready. If the deadline passes, startError_ is set but
    // the process is left running; the destructor stops it.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStartLimitMs);
    while (Clock::now() < deadline) {
        if (!Running()) {
            startError_ = "zoraz-sim ended at start: " + Output();
            return;
        }
        if (ConnectControl() && !Control("state").empty())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    startError_ = "zoraz-sim did not answer on its control socket: " + Output();
}

RobotSimulator::~RobotSimulator()
{
    if (pid_ > 0)
        Stop();
    if (control_ >= 0)
        ::close(control_);
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ec);
}

bool RobotSimulator::Running()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    // With WNOHANG, a result of 0 means the child still runs. Any other result ends tracking:
    // exitStatus_ holds the exit code only for a normal exit, and -1 for a signal or a waitpid
    // error. pid_ becomes -1, so later calls return false without calling waitpid again. For
    // example, a simulator ended by SIGTERM leaves -1.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0)
        return true;
    exitStatus_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
}

bool RobotSimulator::ConnectControl()
{
    if (control_ >= 0)
        return true;
    // Connecting fails until the simulator has created its socket. The start loop simply retries.
    UniqueFd fd = device::ConnectLocalSocket(ControlPath(), SOCK_STREAM, nullptr);
    if (!fd.IsValid())
        return false;
    // Release moves ownership of the descriptor to control_. It is closed by the destructor, or in
    // Control when the peer ends the connection.
    control_ = fd.Release();
    return true;
}

std::string RobotSimulator::Control(const std::string& line)
{
    if (!ConnectControl())
        return {};
    const std::string request = line + "\n";
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process. A short or failed
    // send returns "".
    if (::send(control_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return {};
    std::string reply;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kReplyLimitMs);
    for (;;) {
        // Only the first line is returned. Any bytes received after its newline are dropped with
        // reply.
        const size_t end = reply.find('\n');
        if (end != std::string::npos)
            return reply.substr(0, end);
        // The remaining time is recomputed on each pass, so all the reads together stay within
        // kReplyLimitMs. A poll timeout or error returns "".
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{control_, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return {};
        // A reply longer than the buffer, such as a long log, arrives over several reads and is
        // appended until a newline shows up.
        char buffer[65536];
        const ssize_t n = ::recv(control_, buffer, sizeof buffer, 0);
        // When the peer has closed or recv fails, the socket is closed and control_ reset. The
        // next Control then reconnects through ConnectControl.
        if (n <= 0) {
            ::close(control_);
            control_ = -1;
            return {};
        }
        reply.append(buffer, static_cast<size_t>(n));
    }
}

// For example, Fault("silent", true) sends "fault silent on". Only an exact "ok" reply gives true.
bool RobotSimulator::Fault(const std::string& name, bool on)
{
    return Control("fault " + name + (on ? " on" : " off")) == "ok";
}

bool RobotSimulator::SetState(const std::string& state) { return Control("set-state " + state) == "ok"; }

bool RobotSimulator::SetStatus(const std::string& bytes) { return Control("set-status " + bytes) == "ok"; }

bool RobotSimulator::ClearLog() { return Control("clear-log") == "ok"; }

std::vector<SimCommand> RobotSimulator::Log()
{
    std::vector<SimCommand> commands;
    // Each entry of "commands" is read as an object with "bytes", "meaning" and "outcome". Missing
    // fields become empty strings, and no reply gives an empty vector.
    const QJsonArray entries = ParseObject(Control("log")).value("commands").toArray();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        commands.push_back({entry.value("bytes").toString().toStdString(),
                            entry.value("meaning").toString().toStdString(),
                            entry.value("outcome").toString().toStdString()});
    }
    return commands;
}

// Sends its own "log" request through Log, so the bytes reflect the simulator at the time of this
// call.
std::vector<std::string> RobotSimulator::LoggedBytes()
{
    std::vector<std::string> bytes;
    for (const SimCommand& command : Log())
        bytes.push_back(command.bytes);
    return bytes;
}

// Each call sends a fresh "state" request; json keeps the raw reply. The motor and hand values
// come from the "byte" field of their nested objects.
SimState RobotSimulator::State()
{
    SimState state;
    state.json = Control("state");
    const QJsonObject o = ParseObject(state.json);
    state.state = o.value("state").toString().toStdString();
    state.robotActive = o.value("robot_active").toBool();
    state.modeCode = o.value("mode_code").toInt();
    state.videoChannel = o.value("video_channel").toInt();
    state.controlChannel = o.value("control_channel").toInt();
    state.armLock = o.value("arm_lock").toBool();
    state.drive = o.value("drive").toString().toStdString();
    state.motors = o.value("motors").toObject().value("byte").toInt();
    state.hands = o.value("hands").toObject().value("byte").toInt();
    state.light = o.value("light").toInt();
    state.speaker = o.value("speaker").toInt();
    state.video = o.value("video").toBool();
    const QJsonObject faults = o.value("faults").toObject();
    for (auto it = faults.begin(); it != faults.end(); ++it)
        state.faults[it.key().toStdString()] = it.value().toBool();
    state.pending = o.value("pending").toInt();
    state.status = o.value("status").toString().toStdString();
    // The counters are read as double and then converted, so counts beyond the int range still
    // come through.
    state.statusReads = static_cast<uint64_t>(o.value("status_reads").toDouble());
    state.unansweredReads = static_cast<uint64_t>(o.value("unanswered_reads").toDouble());
    state.connections = o.value("connections").toInt();
    return state;
}

// Polls Running every 5 ms. It returns -2 on timeout while the process still runs, otherwise
// exitStatus_; if the process was already reaped, that value comes back at once.
int RobotSimulator::WaitExit(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        if (Clock::now() >= deadline)
            return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return exitStatus_;
}

// After SIGKILL, Running sees a signal death, so exitStatus_ becomes -1.
void RobotSimulator::Kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    WaitExit(kStopLimitMs);
}

// When the process has already ended, Stop returns the recorded status. Otherwise it sends SIGTERM
// and waits up to kStopLimitMs. On timeout it sends SIGKILL, waits again and returns -1; a
// simulator that exits with 0 after SIGTERM gives 0.
int RobotSimulator::Stop()
{
    if (pid_ <= 0)
        return exitStatus_;
    ::kill(pid_, SIGTERM);
    const int status = WaitExit(kStopLimitMs);
    if (status == -2) {
        ::kill(pid_, SIGKILL);
        WaitExit(kStopLimitMs);
        return -1;
    }
    return status;
}

// Reads the whole file again on each call, so it shows everything printed up to now.
std::string RobotSimulator::Output() const
{
    std::string text;
    ReadWholeFile(folder_ + "/output.txt", &text, nullptr);
    return text;
}

}  // namespace zoraz::test
