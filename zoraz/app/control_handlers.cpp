// Command dispatch of the control window and the handlers of the motor controls: movement
// pad, speed, body, head, hands, arms, light, speaker and video.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QMenu>

#include "zoraz/app/control_window.h"
#include "zoraz/app/pictures.h"
#include "zoraz/app/video_window.h"

namespace zoraz::app {

void ControlWindow::onCommand(int id)
{
    if (id >= kFirstModuleCommand) {
        runModuleCommand(id);
        return;
    }
    if (const ControlEntry* c = FindControl(id)) {
        if (session_.device)
            (this->*(c->handler))(*c);
        return;
    }
    onMenuCommand(id);
}

QAbstractButton* ControlWindow::control(int id) const
{
    const auto it = controls_.find(id);
    return it != controls_.end() ? it->second : nullptr;
}

bool ControlWindow::isPressed(int id) const
{
    const QAbstractButton* b = control(id);
    return b != nullptr && b->isChecked();
}

void ControlWindow::setPressed(int id, bool pressed)
{
    if (QAbstractButton* b = control(id))
        b->setChecked(pressed);
}

void ControlWindow::setPicture(int id, bool pressed)
{
    const ControlEntry* c = FindControl(id);
    if (c != nullptr && c->picture >= 0 && pictures_)
        control(id)->setIcon(pictures_->Get(c->picture, pressed));
}

LONG ControlWindow::checkedValue(const QButtonGroup* group, LONG none) const
{
    const int id = group->checkedId();
    const ControlEntry* c = id > 0 ? FindControl(id) : nullptr;
    return c != nullptr ? c->value : none;
}

void ControlWindow::onWalk(const ControlEntry& c)
{
    if (session_.status.mode != ZORAZ_MODE_REMOTE) {
        setPressed(c.id, false);
        return;
    }
    if (currentWalk_ == c.value) {
        session_.device->Move(c.value, ZORAZ_SPEED_STOP);
        setPicture(c.id, false);
        setPressed(c.id, false);
        currentWalk_ = 0;
        return;
    }
    // Another direction replaces the walk at once, without a stop in between.
    session_.device->Move(c.value, isPressed(kIdFast) ? ZORAZ_SPEED_FAST : ZORAZ_SPEED_NORMAL);
    setPressed(c.id, true);
    setPicture(c.id, true);
    for (int other : kPadButtons) {
        if (other != c.id) {
            setPressed(other, false);
            setPicture(other, false);
        }
    }
    currentWalk_ = c.value;
}

void ControlWindow::onFast(const ControlEntry& c)
{
    if (session_.status.mode != ZORAZ_MODE_REMOTE) {
        setPressed(c.id, false);
        return;
    }
    // The keypad key does not flip the button, so it re-sends the walk at the speed shown.
    if (currentWalk_ >= 1 && currentWalk_ <= 8)
        session_.device->Move(currentWalk_, isPressed(kIdFast) ? ZORAZ_SPEED_FAST : ZORAZ_SPEED_NORMAL);
}

void ControlWindow::onLight(const ControlEntry&) { session_.device->ChangeLight(); }

void ControlWindow::onSpeaker(const ControlEntry& c)
{
    session_.device->SetSpeaker(isPressed(c.id) ? ZORAZ_SPEAKER_ON : ZORAZ_SPEAKER_OFF);
}

void ControlWindow::onTilt(const ControlEntry& c)
{
    if (session_.status.mode != ZORAZ_MODE_REMOTE) {
        setPressed(c.id, false);
        return;
    }
    if (isPressed(c.id)) {
        setPressed(c.partner, false);
        session_.device->SetForwardBackwardMotor(c.value);
        setPicture(c.id, true);
        setPicture(c.partner, false);
    } else {
        session_.device->SetForwardBackwardMotor(ZORAZ_MOTOR_STOP);
        setPicture(c.id, false);
    }
}

void ControlWindow::onHead(const ControlEntry& c)
{
    const LONG mode = session_.status.mode;
    if (mode != ZORAZ_MODE_REMOTE && mode != ZORAZ_MODE_MONITOR) {
        setPressed(c.id, false);
        return;
    }
    if (isPressed(c.id)) {
        setPressed(c.partner, false);
        session_.device->SetLeftRightMotor(c.value, 1);
    } else {
        session_.device->SetLeftRightMotor(c.value, 0);
    }
}

void ControlWindow::onHand(const ControlEntry& c)
{
    const bool pressed = isPressed(c.id);
    if (session_.status.mode != ZORAZ_MODE_REMOTE || (pressed && session_.status.armLocked)) {
        setPressed(c.id, false);
        return;
    }
    session_.device->SetHand(c.value, pressed ? 1 : 0);
}

void ControlWindow::onArm(const ControlEntry& c)
{
    if (session_.status.mode != ZORAZ_MODE_REMOTE || session_.status.armLocked) {
        setPressed(c.id, false);
        return;
    }
    if (isPressed(c.id)) {
        setPressed(c.partner, false);
        session_.device->MoveArm(c.value, c.action == 0 ? ZORAZ_ARM_RAISE : ZORAZ_ARM_LOWER);
    } else {
        session_.device->MoveArm(c.value, ZORAZ_MOTOR_STOP);
    }
}

void ControlWindow::turnVideoOn()
{
    session_.device->SetVideo(1);
    videoWindow_->show();
    if (session_.video) {
        session_.video->SetOwnerWindow(videoWindow_.get());
        session_.video->StartPreview();
    }
    control(kIdVideoOn)->setText("Video Off");
    setPressed(kIdVideoOn, true);
    videoOn_ = true;
}

void ControlWindow::turnVideoOff()
{
    session_.device->SetVideo(0);
    videoWindow_->hide();
    if (session_.video)
        session_.video->StopPreview();
    control(kIdVideoOn)->setText("Video On");
    setPressed(kIdVideoOn, false);
    videoOn_ = false;
}

void ControlWindow::onVideoOnOff(const ControlEntry&)
{
    if (videoOn_)
        turnVideoOff();
    else
        turnVideoOn();
}

void ControlWindow::videoWindowClosed()
{
    if (videoOn_ && session_.device)
        turnVideoOff();
}

void ControlWindow::toggleVideoMaximized()
{
    if (!session_.video)
        return;
    maximized_ = !maximized_;
    session_.video->SetMaximized(maximized_ ? TRUE : FALSE);
}

void ControlWindow::onMenuButton(const ControlEntry&)
{
    openPopupMenu(frameGeometry().topRight());
}

}  // namespace zoraz::app
