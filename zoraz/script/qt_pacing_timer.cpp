// QtPacingTimer: a QTimer that calls the runner's handler.
#include "zoraz/script/qt_pacing_timer.h"

namespace zoraz::script {

QtPacingTimer::QtPacingTimer()
{
    // Waits are counted in milliseconds ("wait 0" is 1 ms), so the coarse default would blur them.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (handler_)
            handler_();
    });
}

void QtPacingTimer::Start(int milliseconds)
{
    timer_.start(milliseconds);
}

}  // namespace zoraz::script
