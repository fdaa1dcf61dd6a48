// The robot's decoded status as zorazctl prints it, and the waiting that robot commands need.
#pragma once

#include <functional>
#include <string>

#include <QTimer>

#include "interfaces/device.h"

namespace zorazctl {

// The name of a mode as the control window would show it ("Remote", "Monitor", ...).
const char* ModeName(LONG mode);

// Several lines: mode number and name, video channel, control channel, arm lock, robot active,
// read failed.
std::string FormatStatus(const ZORAZ_STATUS& status);

// Waits `milliseconds` while the event loop goes on, so modules keep their timers and queued
// calls running (the main program blocks its window thread here instead).
void Pause(int milliseconds);

// The main program's status poll without a window: reads the status every 500 ms into the
// record and calls `onFailure` when a read fails.
class StatusPoll {
public:
    StatusPoll(IZorazDevice* device, ZORAZ_STATUS& status, std::function<void()> onFailure);
    void Start() { timer_.start(kPeriodMs); }
    void Stop() { timer_.stop(); }

    static constexpr int kPeriodMs = 500;

private:
    QTimer timer_;
};

}  // namespace zorazctl
