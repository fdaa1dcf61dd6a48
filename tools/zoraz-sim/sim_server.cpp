// The simulator's sockets, signals and poll loop around RobotModel.
#include "tools/zoraz-sim/sim_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <list>
#include <string>

#include "interfaces/ids.h"
#include "platform/device/device_root.h"
#include "platform/device/local_socket.h"
#include "platform/device/node_protocol.h"
#include "platform/files/private_folder.h"
#include "tools/zoraz-sim/command_meaning.h"
#include "tools/zoraz-sim/control_commands.h"
#include "tools/zoraz-sim/robot_model.h"

namespace zoraz::sim {
namespace {

namespace fs = std::filesystem;

// Applies to the unterminated tail of a control client's input, checked after every complete line
// has been taken out, so only a partial line can exceed it.
constexpr size_t kControlLineLimit = 4096;

// Flushes after every line so that, even when stdout is a pipe, the log shows events in the order
// the loop handled them.
void Print(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Indents each model change under the line that caused it.
void PrintChanges(const std::vector<std::string>& changes)
{
    for (const std::string& change : changes)
        Print("  > " + change);
}

// Makes `path` free for a new listening socket: a stale socket nobody serves is removed; a live
// one, or anything that is not a socket, is left alone and reported.
bool ClaimSocketPath(const std::string& path, int type, std::string* error)
{
    // lstat examines a symlink at the path itself rather than its target; any lstat failure, such
    // as the path not existing, counts as free.
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return true;
    if (!S_ISSOCK(st.st_mode)) {
        *error = path + " exists and is not a socket";
        return false;
    }
    // A test connection of the same socket type tells a live socket from a stale one: if something
    // accepts, the path belongs to a running server and is left in place.
    if (device::ConnectLocalSocket(path, type, nullptr).IsValid()) {
        *error = path + " is already being served (another simulator?)";
        return false;
    }
    ::unlink(path.c_str());
    return true;
}

// Removes what the simulator created, on every way out of RunSimulator.
class Cleanup {
public:
    // Files are unlinked first, then folders in the order they were registered; fs::remove with an
    // error_code does not throw and deletes a folder only when it is empty.
    ~Cleanup()
    {
        std::error_code ec;
        for (const std::string& path : files_)
            ::unlink(path.c_str());
        for (const std::string& folder : folders_)
            fs::remove(folder, ec);  // only when empty: another robot's entry stays
    }
    // Registered only after the path is really this process's, so a socket refused by
    // ClaimSocketPath is never unlinked.
    void File(const std::string& path) { files_.push_back(path); }
    // Callers add the inner folder before its parent so the parent is empty when its turn comes.
    void Folder(const std::string& path) { folders_.push_back(path); }

private:
    std::vector<std::string> files_;
    std::vector<std::string> folders_;  // innermost first
};

// `in` holds received bytes not yet ended by a newline; `out` holds reply text not yet accepted by
// send.
struct ControlClient {
    UniqueFd fd;
    std::string in;
    std::string out;
};

class Loop {
public:
    // Faults from the options are applied at time Now(), which counts from start_ set in the
    // initializer list, so they start at about 0 ms.
    Loop(const SimOptions& options, UniqueFd node, UniqueFd control, UniqueFd signals)
        : model_(options.timing, options.state), node_(std::move(node)), control_(std::move(control)),
          signals_(std::move(signals)), start_(std::chrono::steady_clock::now())
    {
        std::vector<std::string> changes;
        for (Fault fault : options.faults)
            model_.SetFault(fault, true, Now(), &changes);
        PrintChanges(changes);
    }

    int Run()
    {
        // The poll set is rebuilt on every pass: entries 0 to 2 are the signalfd, the node and the
        // control listener, then each robot client, then each control client, in list order, and
        // the serving loops below rely on that order.
        while (running_) {
            std::vector<pollfd> fds;
            fds.push_back({signals_.Get(), POLLIN, 0});
            fds.push_back({node_.Get(), POLLIN, 0});
            fds.push_back({control_.Get(), POLLIN, 0});  // -1 is skipped by poll
            for (const UniqueFd& fd : robotClients_)
                fds.push_back({fd.Get(), POLLIN, 0});
            for (const ControlClient& client : controlClients_)
                fds.push_back({client.fd.Get(), static_cast<short>(POLLIN | (client.out.empty() ? 0 : POLLOUT)), 0});

            // No model deadline means waiting until an event arrives; otherwise the wait is the
            // time left, clamped to 0..60000 ms, e.g. deadline 1500 at Now 1200 gives 300, and a
            // deadline already past gives 0.
            int timeout = -1;
            if (std::optional<int64_t> next = model_.NextDeadline())
                timeout = static_cast<int>(std::clamp<int64_t>(*next - Now(), 0, 60000));
            // revents start at 0 when the entries are built, so a pass interrupted by EINTR serves
            // nobody and only ticks the model.
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
                Print("zoraz-sim: poll failed: " + std::string(std::strerror(errno)));
                return 1;
            }
            // Runs after every wake-up, whatever caused it, so the model's timed changes are
            // applied and printed before any new message is handled.
            Tick();
            // Any event on the signalfd stops the loop, even if the read that names the signal
            // fails.
            if (fds[0].revents != 0) {
                signalfd_siginfo info{};
                if (::read(signals_.Get(), &info, sizeof info) > 0)
                    Print("zoraz-sim: signal " + std::to_string(info.ssi_signo) + ", stopping");
                running_ = false;
                break;
            }
            // Clients are served before new ones are accepted: the poll entries cover only the
            // clients that existed when they were made.
            size_t index = 3;
            // `index` advances once per client, whether kept or erased, so it stays in step with
            // the poll entries built for that client.
            for (auto it = robotClients_.begin(); it != robotClients_.end(); ++index) {
                // ServeRobot runs only for clients with events, including POLLHUP and POLLERR,
                // where its recv returns 0 or fails and the client is dropped.
                const bool keep = fds[index].revents == 0 || ServeRobot(it->Get());
                it = keep ? std::next(it) : robotClients_.erase(it);
                if (!keep)
                    Print("# robot link closed (" + std::to_string(robotClients_.size()) + " open)");
            }
            for (auto it = controlClients_.begin(); it != controlClients_.end(); ++index) {
                // revents are passed on so that a client woken only by POLLOUT is just flushed,
                // not read.
                const bool keep = fds[index].revents == 0 || ServeControl(*it, fds[index].revents);
                it = keep ? std::next(it) : controlClients_.erase(it);
            }
            // Accepting after the serving loops keeps a new client from being matched to a poll
            // index made for another one.
            if (fds[1].revents & POLLIN)
                AcceptRobotClient();
            if (fds[2].revents & POLLIN)
                AcceptControlClient();
        }
        return 0;
    }

private:
    // Milliseconds since the loop was built, on the steady clock, so changes to the wall clock do
    // not move model deadlines.
    int64_t Now() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
            .count();
    }

    void Tick()
    {
        std::vector<std::string> changes;
        model_.Tick(Now(), &changes);
        PrintChanges(changes);
    }

    void AcceptRobotClient()
    {
        // A failed accept is ignored; if a connection is still pending, the next poll reports it
        // again.
        UniqueFd fd(::accept4(node_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsValid())
            return;
        robotClients_.push_back(std::move(fd));
        Print("# robot link opened (" + std::to_string(robotClients_.size()) + " open)");
    }

    void AcceptControlClient()
    {
        UniqueFd fd(::accept4(control_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (fd.IsValid())
            controlClients_.push_back({std::move(fd), {}, {}});
    }

    // MSG_DONTWAIT keeps a client that is not reading from blocking the loop; a short or failed
    // send is simply dropped.
    static void Answer(int fd, const uint8_t* data, size_t size)
    {
        // A client that went away is noticed at its next read.
        (void)::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    // One message from a robot client; false when the client is gone.
    bool ServeRobot(int fd)
    {
        // Each recv on the SOCK_SEQPACKET node takes exactly one message, so its length picks the
        // branch below.
        uint8_t message[64];
        const ssize_t n = ::recv(fd, message, sizeof message, MSG_DONTWAIT);
        // Would-block and interrupted reads keep the client; any other error drops it.
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        // Zero bytes means the peer closed its end.
        if (n == 0)
            return false;
        // A report-sized message is a command. The model logs its meaning and outcome, and only
        // when it says the command was answered does the client get one byte back, the value in
        // `taken`.
        if (n == static_cast<ssize_t>(device::kReportSize)) {
            const Report report{message[0], message[1], message[2], message[3]};
            uint8_t taken = 0;
            LoggedCommand entry;
            std::vector<std::string> changes;
            const bool answered = model_.ReceiveCommand(report, Now(), &taken, &entry, &changes);
            // The outcome "done" is left out of the log line; any other outcome is shown in
            // brackets.
            Print(HexBytes(report) + "  " + entry.meaning + (entry.outcome == "done" ? "" : "  [" + entry.outcome + "]"));
            PrintChanges(changes);
            if (answered)
                Answer(fd, &taken, 1);
        } else if (n == 1) {
            // A one-byte message asks for the status; when the model has none to give, no reply is
            // sent at all.
            if (std::optional<Report> status = model_.ReadStatus(Now()))
                Answer(fd, status->data(), status->size());
        } else {
            // Every other length gets a single zero byte so the client does not wait for an
            // answer.
            Print("# malformed message of " + std::to_string(n) + " bytes, not taken");
            const uint8_t none = 0;
            Answer(fd, &none, 1);
        }
        return true;
    }

    // Reads and answers control lines, and flushes pending reply text; false when done.
    bool ServeControl(ControlClient& client, short revents)
    {
        if (revents & POLLIN) {
            char buffer[4096];
            const ssize_t n = ::recv(client.fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
            // A closed peer or a hard error ends the client. A would-block read appends nothing
            // but still falls through to the flush.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return false;
            if (n > 0)
                client.in.append(buffer, static_cast<size_t>(n));
            // Each complete line is handled in arrival order and gets its own reply line; a
            // trailing CR is removed so CRLF clients work.
            for (size_t end; (end = client.in.find('\n')) != std::string::npos;) {
                std::string line = client.in.substr(0, end);
                client.in.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                std::vector<std::string> changes;
                ControlReply reply =
                    HandleControlLine(model_, line, Now(), static_cast<int>(robotClients_.size()), &changes);
                PrintChanges(changes);
                client.out += reply.text + "\n";
                // Lines still left in this read are handled and the flush below still tries to
                // send their replies before the loop ends.
                if (reply.quit)
                    running_ = false;
            }
            // For example, 5000 bytes without a newline are dropped with an error, and whatever
            // follows them up to the next newline is then handled as a fresh line.
            if (client.in.size() > kControlLineLimit) {
                client.out += "error: line too long\n";
                client.in.clear();
            }
        }
        // Sends until everything is taken or the socket would block; a partial send removes only
        // the prefix that went out. A zero return or any other error drops the client.
        while (!client.out.empty()) {
            const ssize_t sent = ::send(client.fd.Get(), client.out.data(), client.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                client.out.erase(0, static_cast<size_t>(sent));
                continue;
            }
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                break;
            return false;
        }
        return true;
    }

    // Holds all robot state; every change it reports is printed by the caller.
    RobotModel model_;
    UniqueFd node_;
    // Invalid when no control path was given; its -1 entry is ignored by poll.
    UniqueFd control_;
    // The signalfd for the signals blocked in RunSimulator.
    UniqueFd signals_;
    std::chrono::steady_clock::time_point start_;
    // Clients are erased during iteration through the iterator that erase returns.
    std::list<UniqueFd> robotClients_;
    std::list<ControlClient> controlClients_;
    // Cleared by a signal or by a control reply that asks to quit.
    bool running_ = true;
};

}  // namespace

// Every early return and the normal return leave through Cleanup's destructor, so the files and
// folders it has registered are removed on all paths.
int RunSimulator(const SimOptions& options)
{
    // Signals arrive through the poll loop, so the node is always removed on the way out.
    sigset_t mask;
    // These signals are blocked before the signalfd is made, so none of them can end the process
    // before Cleanup runs; SIGPIPE is ignored as well as each send using MSG_NOSIGNAL.
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &mask, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // The signalfd delivers the blocked signals as readable data, which the loop reads as its
    // first poll entry.
    UniqueFd signals(::signalfd(-1, &mask, SFD_CLOEXEC));
    if (!signals.IsValid()) {
        std::fprintf(stderr, "zoraz-sim: signalfd: %s\n", std::strerror(errno));
        return 1;
    }

    // An empty deviceRoot option selects the platform default root.
    const std::string root = options.deviceRoot.empty() ? device::DeviceRoot() : options.deviceRoot;
    const std::string classFolder = root + "/" + GuidToString(GUID_DEVINTERFACE_ZORAZ);
    const std::string interfaceFolder = classFolder + "/" + options.name;
    const std::string nodePath = device::NodePath(interfaceFolder);

    Cleanup cleanup;
    std::error_code ec;
    // Checked before the folders are created so that only a class folder this run made is
    // scheduled for removal; if exists fails, it returns false and the folder is scheduled, but it
    // is removed only if empty.
    const bool madeClass = !fs::exists(classFolder, ec);
    std::string error;
    // The robot's node is the current user's: every folder made for it is for the owner only.
    if (!CreatePrivateFolders(interfaceFolder, &error)) {
        std::fprintf(stderr, "zoraz-sim: %s\n", error.c_str());
        return 1;
    }
    // The interface folder is registered before its class folder so the destructor removes the
    // inner one first.
    cleanup.Folder(interfaceFolder);
    if (madeClass)
        cleanup.Folder(classFolder);

    // A stale socket left by an earlier run is removed here, before listening, so the bind can
    // succeed.
    if (!ClaimSocketPath(nodePath, SOCK_SEQPACKET, &error)) {
        std::fprintf(stderr, "zoraz-sim: %s\n", error.c_str());
        return 1;
    }
    // Listens with a backlog of 8 pending connections.
    UniqueFd node = device::ListenLocalSocket(nodePath, SOCK_SEQPACKET, 8, &error);
    if (!node.IsValid()) {
        std::fprintf(stderr, "zoraz-sim: cannot serve %s\n", error.c_str());
        return 1;
    }
    cleanup.File(nodePath);

    // Stays invalid unless a control path is given.
    UniqueFd control;
    if (!options.controlPath.empty()) {
        if (!ClaimSocketPath(options.controlPath, SOCK_STREAM, &error)) {
            std::fprintf(stderr, "zoraz-sim: %s\n", error.c_str());
            return 1;
        }
        control = device::ListenLocalSocket(options.controlPath, SOCK_STREAM, 8, &error);
        if (!control.IsValid()) {
            std::fprintf(stderr, "zoraz-sim: cannot serve control socket %s\n", error.c_str());
            return 1;
        }
        cleanup.File(options.controlPath);
    }

    Print("zoraz-sim: serving " + nodePath + " (state " + StateName(options.state) + ", init " +
          std::to_string(options.timing.initMs) + " ms, confirm " + std::to_string(options.timing.confirmMs) + " ms)");
    if (control.IsValid())
        Print("zoraz-sim: control socket " + options.controlPath);

    // Loop is declared after Cleanup, so it is destroyed first and its sockets close before their
    // paths are unlinked.
    Loop loop(options, std::move(node), std::move(control), std::move(signals));
    const int status = loop.Run();
    Print("zoraz-sim: stopped");
    return status;
}

}  // namespace zoraz::sim
