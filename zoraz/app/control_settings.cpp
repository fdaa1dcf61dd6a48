// Handlers of the controls whose setting the robot confirms: mode, channels, arm lock and the
// robot's power.
#include <QAbstractButton>
#include <QButtonGroup>

#include "zoraz/app/clock.h"
#include "zoraz/app/control_window.h"

namespace zoraz::app {
namespace {

bool ModeIs(const ZORAZ_STATUS& s, LONG v) { return s.mode == v; }
bool VideoChannelIs(const ZORAZ_STATUS& s, LONG v) { return s.videoChannel == v; }
bool ControlChannelIs(const ZORAZ_STATUS& s, LONG v) { return s.controlChannel == v; }
bool ArmLockIs(const ZORAZ_STATUS& s, LONG v) { return s.armLocked == v; }

}  // namespace

void ControlWindow::onMode(const ControlEntry&)
{
    stopAllMotors();
    if (isPressed(kIdSpeak))
        session_.device->SetSpeaker(ZORAZ_SPEAKER_OFF);
    Wait(300);
    session_.ReadStatus();
    if (!session_.status.robotActive) {
        // No robot to take the mode: arm the link watch so the next poll tells the user, and
        // leave the speaker off.
        session_.linkWatch = true;
        return;
    }
    const LONG target = checkedValue(modeGroup_, ZORAZ_MODE_REMOTE);
    session_.device->SetMode(target);
    confirmSetting(100, ModeIs, target, "Unable to change mode. Try again?");
    speakerBackOn();
}

void ControlWindow::onVideoChannel(const ControlEntry&)
{
    pollTimer_.stop();
    if (session_.device) {
        speakerOff(300);
        const LONG channel = checkedValue(videoChannelGroup_, 0);
        session_.device->SetVideoChannel(channel);
        confirmSetting(20, VideoChannelIs, channel, "Unable to set video channel. Try again?");
        Wait(200);
        speakerBackOn();
    }
    pollTimer_.start();
}

void ControlWindow::onControlChannel(const ControlEntry&)
{
    pollTimer_.stop();
    speakerOff(500);
    const LONG channel = checkedValue(controlChannelGroup_, 0);
    session_.device->SetControlChannel(channel);
    confirmSetting(150, ControlChannelIs, channel, "Unable to set control channel. Try again?");
    Wait(300);
    speakerBackOn();
    pollTimer_.start();
}

void ControlWindow::onArmLock(const ControlEntry&)
{
    if (session_.status.mode != ZORAZ_MODE_REMOTE)
        return;
    speakerOff(100);
    const LONG locked = isPressed(kIdArmLock) ? 1 : 0;
    session_.device->SetArmLock(locked);
    confirmSetting(150, ArmLockIs, locked, "Unable to set arm lock. Try again?");
    speakerBackOn();
}

void ControlWindow::onPower(const ControlEntry&)
{
    if (robotOn_) {
        // Off needs no confirmation: the poll shows standby once the robot has switched off.
        session_.device->SetPower(0);
        robotOn_ = false;
        return;
    }
    session_.device->SetPower(1);
    confirmSetting(100, ModeIs, ZORAZ_MODE_MONITOR, "Cannot turn robot on. Try again?");
    robotOn_ = true;
}

}  // namespace zoraz::app
