// Printing the robot's status, waiting on the event loop, and the headless status poll.
#include "tools/zorazctl/robot_status.h"

#include <QEventLoop>

namespace zorazctl {

const char* ModeName(LONG mode)
{
    // Both monitor constants give "Monitor"; any value not listed here gives "unknown".
    switch (mode) {
    case ZORAZ_MODE_NONE:
        return "no robot answering";
    case ZORAZ_MODE_INITIALIZING:
        return "initialising";
    case ZORAZ_MODE_STANDBY:
        return "standby (switched off)";
    case ZORAZ_MODE_REMOTE:
        return "Remote";
    case ZORAZ_MODE_MONITOR:
    case ZORAZ_MODE_MONITOR_ALT:
        return "Monitor";
    case ZORAZ_MODE_AUTO:
        return "Auto";
    case ZORAZ_MODE_GREET:
        return "Greet";
    case ZORAZ_MODE_SENTRY:
        return "Sentry";
    }
    return "unknown";
}

std::string FormatStatus(const ZORAZ_STATUS& s)
{
    auto yesNo = [](BYTE b) { return b ? "yes" : "no"; };
    std::string text;
    text += "mode: " + std::to_string(s.mode) + " (" + ModeName(s.mode) + ")\n";
    text += "video channel: " + std::to_string(s.videoChannel) + "\n";
    // A control channel of 3 is printed as "none"; any other value prints as its number.
    text += "control channel: " +
            (s.controlChannel == 3 ? std::string("none") : std::to_string(s.controlChannel)) + "\n";
    text += std::string("arm lock: ") + (s.armLocked ? "engaged" : "released") + "\n";
    text += std::string("robot active: ") + yesNo(s.robotActive) + "\n";
    text += std::string("read failed: ") + yesNo(s.readFailed) + "\n";
    return text;
}

// The local loop keeps dispatching timers and queued calls until the single-shot timer quits it.
// PreciseTimer keeps the wait close to the length asked for.
void Pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

StatusPoll::StatusPoll(IZorazDevice* device, ZORAZ_STATUS& status, std::function<void()> onFailure)
{
    // The lambda holds `status` by reference and `device` as a plain pointer, so both must outlive
    // the poll. No read happens before Start. Each tick overwrites the record, and onFailure runs
    // again on every tick whose read reports a failure.
    QObject::connect(&timer_, &QTimer::timeout, [device, &status, onFailure = std::move(onFailure)] {
        device->ReadStatus(&status);
        if (status.readFailed && onFailure)
            onFailure();
    });
}

}  // namespace zorazctl
