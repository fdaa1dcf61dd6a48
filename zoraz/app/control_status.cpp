// What the control window shows of the robot: its state after start-up and the 500 ms status
// poll, which also notices when the robot stops answering.
#include <QAbstractButton>
#include <QButtonGroup>

#include "zoraz/app/clock.h"
#include "zoraz/app/control_window.h"

namespace zoraz::app {
namespace {

// The mode button that shows each mode; 0 where the buttons stay as they are.
int ModeButton(LONG mode)
{
    switch (mode) {
    case ZORAZ_MODE_STANDBY:
    case ZORAZ_MODE_MONITOR:
    case ZORAZ_MODE_MONITOR_ALT: return kIdMonitor;
    case ZORAZ_MODE_REMOTE: return kIdRemote;
    case ZORAZ_MODE_AUTO: return kIdAuto;
    case ZORAZ_MODE_GREET: return kIdGreet;
    case ZORAZ_MODE_SENTRY: return kIdSentry;
    default: return 0;
    }
}

constexpr int kControlChannelButtons[3] = {kIdControlChannel1, kIdControlChannel2, kIdControlChannel3};
constexpr int kVideoChannelButtons[2] = {kIdVideoChannel1, kIdVideoChannel2};

}  // namespace

void ControlWindow::showPowerButton(bool robotOff)
{
    QAbstractButton* power = control(kIdPower);
    power->setEnabled(true);
    power->setChecked(robotOff);
    power->setText(robotOff ? "Zoraz On" : "Zoraz Off");
}

void ControlWindow::showChannels()
{
    const ZORAZ_STATUS& s = session_.status;
    if (s.controlChannel >= 0 && s.controlChannel <= 2)
        setPressed(kControlChannelButtons[s.controlChannel], true);
    if (s.videoChannel == 0 || s.videoChannel == 1)
        setPressed(kVideoChannelButtons[s.videoChannel], true);
}

void ControlWindow::initDialog()
{
    control(kIdPower)->setEnabled(false);
    robotOn_ = true;

    const ZORAZ_STATUS& s = session_.status;
    switch (s.mode) {
    case ZORAZ_MODE_NONE:
        if (s.controlChannel != 3) {
            robotOn_ = false;
            setPressed(kIdMonitor, true);
            showPowerButton(true);
        }
        break;
    case ZORAZ_MODE_REMOTE:
    case ZORAZ_MODE_AUTO:
    case ZORAZ_MODE_GREET:
    case ZORAZ_MODE_SENTRY: setPressed(ModeButton(s.mode), true); break;
    case ZORAZ_MODE_MONITOR:
    case ZORAZ_MODE_MONITOR_ALT:
        setPressed(kIdMonitor, true);
        showPowerButton(false);
        break;
    default: break;  // the first poll sets the controls
    }
    showChannels();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void ControlWindow::pollStatus()
{
    // No poll may start while this one waits in a message box.
    pollTimer_.stop();
    session_.ReadStatus();
    const ZORAZ_STATUS& s = session_.status;

    switch (s.mode) {
    case ZORAZ_MODE_NONE:
        if (robotOn_ && !lostLinkNotice_) {
            tell("Lost communication with robot");
            lostLinkNotice_ = true;
            if (session_.device) {
                session_.device->SetPower(0);
                Wait(300);
                session_.device->SetPower(1);
            }
        }
        break;
    case ZORAZ_MODE_STANDBY:
        setPressed(kIdMonitor, true);
        showPowerButton(true);
        robotOn_ = false;
        lostLinkNotice_ = false;
        break;
    case ZORAZ_MODE_MONITOR:
    case ZORAZ_MODE_MONITOR_ALT:
        setPressed(kIdMonitor, true);
        showPowerButton(false);
        robotOn_ = true;
        lostLinkNotice_ = false;
        break;
    case ZORAZ_MODE_REMOTE:
    case ZORAZ_MODE_AUTO:
    case ZORAZ_MODE_GREET:
    case ZORAZ_MODE_SENTRY:
        setPressed(ModeButton(s.mode), true);
        control(kIdPower)->setEnabled(false);
        lostLinkNotice_ = false;
        break;
    default: tell("Unknown op mode encountered"); break;
    }

    showChannels();

    // Link watch: a loss of the robot's link is told once, and again only after the link
    // was seen up (or a mode change found it down).
    if (s.robotActive) {
        session_.linkWatch = true;
    } else if (session_.linkWatch && s.mode == ZORAZ_MODE_NONE && s.controlChannel == 3) {
        session_.linkWatch = false;
        tell("Lost communication with Zoraz !!!");
    } else {
        session_.linkWatch = false;
    }

    setPressed(kIdArmLock, s.armLocked != 0);
    if (!closed_)
        pollTimer_.start();
    emit statusPolled();
}

}  // namespace zoraz::app
