// WakeupTimer: a one-shot timer on the apartment thread (a precise QTimer), or on the test clock
// while one is set. Create, start and stop it on the thread whose event loop should run it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace zoraz::clock {

class WakeupTimer;
namespace detail {
void Wake(WakeupTimer* timer);
}

class WakeupTimer {
public:
    explicit WakeupTimer(std::function<void()> onWake);
    ~WakeupTimer();
    WakeupTimer(const WakeupTimer&) = delete;
    WakeupTimer& operator=(const WakeupTimer&) = delete;

    // (Re)starts the timer: `onWake` runs once, `delayMs` milliseconds from now. Delays beyond
    // about 24 days are cut to that; the owner simply starts it again when it wakes early.
    void Start(uint64_t delayMs);
    void Stop();
    bool IsActive() const;

    struct Impl;

private:
    friend void detail::Wake(WakeupTimer* timer);
    void Wake();

    std::unique_ptr<Impl> impl_;
};

}  // namespace zoraz::clock
