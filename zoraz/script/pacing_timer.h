// PacingTimer: the script runner's timer, as an interface so a test can fire it by hand instead
// of waiting for real time to pass.
#pragma once

#include <functional>

namespace zoraz::script {

class PacingTimer {
public:
    virtual ~PacingTimer() = default;

    // The function each expiry calls (on the thread that started the timer).
    virtual void SetHandler(std::function<void()> handler) = 0;
    // Starts the timer, or restarts it if it runs: it then expires every `milliseconds` until
    // stopped.
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

}  // namespace zoraz::script
