// The real clock: a plain blocking sleep of the calling thread.
#include "zoraz/app/clock.h"

#include <QThread>

namespace zoraz::app {
namespace {

class RealClock final : public Clock {
public:
    void Sleep(int milliseconds) override
    {
        if (milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
};

RealClock realClock;
Clock* current = &realClock;

}  // namespace

void Wait(int milliseconds) { current->Sleep(milliseconds); }

void SetClock(Clock* clock) { current = clock != nullptr ? clock : &realClock; }

}  // namespace zoraz::app
