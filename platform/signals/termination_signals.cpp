// Self-pipe: the handler only writes the signal number; the event loop reads it.
#include "platform/signals/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace zoraz {
namespace {

// The handler cannot reach the object, so the pipe ends are global; index 0 is read by the event
// loop and index 1 is written by the handler.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int signalNumber)
{
    // write may change errno, and the code the signal interrupted may be about to read errno, so
    // it is restored.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request; losing this byte loses nothing.
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // When the pipe cannot be made, no handler is installed and the three signals keep their
    // default action; non-blocking ends let the handler never stall and let OnReadable's loop stop
    // once the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The default handlers come back before the pipe is closed, so no handler can write to a
    // closed or reused descriptor.
    for (int s : kSignals)
        ::signal(s, SIG_DFL);
    delete notifier_;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::OnReadable()
{
    unsigned char byte = 0;
    int last = 0;
    // Every waiting byte is drained and only the last signal number kept, so a burst of signals
    // gives one emission.
    while (::read(g_pipe[0], &byte, 1) == 1)
        last = byte;
    if (last == 0)
        return;
    requested_ = true;
    emit requested(last);
}

}  // namespace zoraz
