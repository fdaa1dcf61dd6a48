// The motor rules: the movement pad and its speed, body tilt, head, hands, arms, and the video
// picture. Motor controls used outside their modes spring back.
#include "zoraz/panel/control_panel.h"

namespace zoraz::panel {
namespace {

constexpr const char* kVideoOnCaption = "Video On";
constexpr const char* kVideoOffCaption = "Video Off";

LONG Speed(bool fast) { return fast ? ZORAZ_SPEED_FAST : ZORAZ_SPEED_NORMAL; }

}  // namespace

void ControlPanel::Walk(const ControlEntry& c, const ZORAZ_STATUS& s)
{
    if (!c.allowedIn.Has(s.mode)) {
        SetChecked(c.id, false);
        return;
    }
    if (walk_ == c.value) {
        Send(RobotCall::Move, c.value, ZORAZ_SPEED_STOP);
        SetLit(c.id, false);
        SetChecked(c.id, false);
        walk_ = 0;
        return;
    }
    // Another direction replaces the walk at once, without a stop in between.
    Send(RobotCall::Move, c.value, Speed(Pressed(ControlId::Fast)));
    SetChecked(c.id, true);
    SetLit(c.id, true);
    for (const ControlEntry& other : Controls()) {
        if (other.action == Action::Walk && other.id != c.id) {
            SetChecked(other.id, false);
            SetLit(other.id, false);
        }
    }
    walk_ = c.value;
}

void ControlPanel::Fast(const ControlEntry& c, const ZORAZ_STATUS& s)
{
    if (!c.allowedIn.Has(s.mode)) {
        SetChecked(c.id, false);
        return;
    }
    // The keypad key does not flip the button, so it re-sends the walk at the speed shown.
    if (walk_ >= ZORAZ_MOVE_FORWARD && walk_ <= ZORAZ_MOVE_BACKWARD_LEFT)
        Send(RobotCall::Move, walk_, Speed(Pressed(c.id)));
}

void ControlPanel::Tilt(const ControlEntry& c, const ZORAZ_STATUS& s)
{
    if (!c.allowedIn.Has(s.mode)) {
        SetChecked(c.id, false);
        return;
    }
    if (Pressed(c.id)) {
        SetChecked(*c.partner, false);
        Send(RobotCall::SetForwardBackwardMotor, c.value);
        SetLit(c.id, true);
        SetLit(*c.partner, false);
    } else {
        Send(RobotCall::SetForwardBackwardMotor, ZORAZ_MOTOR_STOP);
        SetLit(c.id, false);
    }
}

void ControlPanel::Head(const ControlEntry& c, const ZORAZ_STATUS& s)
{
    if (!c.allowedIn.Has(s.mode)) {
        SetChecked(c.id, false);
        return;
    }
    if (Pressed(c.id)) {
        SetChecked(*c.partner, false);
        Send(RobotCall::SetLeftRightMotor, c.value, 1);
    } else {
        Send(RobotCall::SetLeftRightMotor, c.value, 0);
    }
}

void ControlPanel::Hand(const ControlEntry& c, const ZORAZ_STATUS& s)
{
    // With the arm lock engaged a hand may still open, never close.
    const bool pressed = Pressed(c.id);
    if (!c.allowedIn.Has(s.mode) || (pressed && s.armLocked)) {
        SetChecked(c.id, false);
        return;
    }
    Send(RobotCall::SetHand, c.value, pressed ? 1 : 0);
}

void ControlPanel::Arm(const ControlEntry& c, const ZORAZ_STATUS& s)
{
    if (!c.allowedIn.Has(s.mode) || s.armLocked) {
        SetChecked(c.id, false);
        return;
    }
    if (Pressed(c.id)) {
        SetChecked(*c.partner, false);
        Send(RobotCall::MoveArm, c.value, c.motion);
    } else {
        Send(RobotCall::MoveArm, c.value, ZORAZ_MOTOR_STOP);
    }
}

void ControlPanel::Video(bool on, bool preview)
{
    Send(RobotCall::SetVideo, on ? 1 : 0);
    Add(step::Video{on, preview});
    State(ControlId::VideoOn).caption = on ? kVideoOffCaption : kVideoOnCaption;
    SetChecked(ControlId::VideoOn, on);
    videoOn_ = on;
}

}  // namespace zoraz::panel
