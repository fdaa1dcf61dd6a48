// Clock: the blocking waits of the main program. The robot needs pauses between some commands
// and the bring-up and confirmation loops wait between status reads; they block the
// user-interface thread on purpose. A seam, so tests can count the time instead of spending it.
#pragma once

namespace zoraz::app {

class Clock {
public:
    // Blocks the calling thread for `milliseconds` (or pretends to).
    virtual void Sleep(int milliseconds) = 0;

protected:
    ~Clock() = default;
};

// Waits on the current clock.
void Wait(int milliseconds);

// Replaces the real clock with `clock` (which must outlive its use); null restores it.
void SetClock(Clock* clock);

}  // namespace zoraz::app
