// What the control window shows of the robot: its state after start-up and the 500 ms status
// poll, whose rules (and the notices when the robot stops answering) are the panel's.
#include "zoraz/app/control_window.h"

namespace zoraz::app {

void ControlWindow::initDialog()
{
    run(panel_.Start(session_.status));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void ControlWindow::pollStatus()
{
    // No poll may start while this one waits in a message box.
    pollTimer_.stop();
    session_.ReadStatus();
    run(panel_.Poll(session_.status, static_cast<bool>(session_.device)));
    if (!closed_)
        pollTimer_.start();
    emit statusPolled();
}

}  // namespace zoraz::app
