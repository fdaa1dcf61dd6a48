// The settings the robot must confirm (mode, channels, arm lock, power): each is sent once and
// then awaited in the robot's status, with the speaker and motor steps around mode and channel
// changes.
#include "zoraz/panel/control_panel.h"

namespace zoraz::panel {

void ControlPanel::SpeakerOff(int pauseMs)
{
    if (!Pressed(ControlId::Speak))
        return;
    Send(RobotCall::SetSpeaker, ZORAZ_SPEAKER_OFF);
    if (pauseMs > 0)
        Add(step::Wait{pauseMs});
}

void ControlPanel::SpeakerBackOn()
{
    if (Pressed(ControlId::Speak))
        Send(RobotCall::SetSpeaker, ZORAZ_SPEAKER_ON);
}

void ControlPanel::StopAllMotors()
{
    // The buttons and the current walk stay as they are: the next walk click still stops.
    Send(RobotCall::Move, 0, ZORAZ_SPEED_STOP);
    Send(RobotCall::MoveArm, 0, ZORAZ_MOTOR_STOP);
    Send(RobotCall::MoveArm, 1, ZORAZ_MOTOR_STOP);
    Send(RobotCall::SetHand, 0, 0);
    Send(RobotCall::SetHand, 1, 0);
    Send(RobotCall::SetLeftRightMotor, 0, 0);
    Send(RobotCall::SetForwardBackwardMotor, ZORAZ_MOTOR_STOP);
}

void ControlPanel::Mode()
{
    StopAllMotors();
    SpeakerOff(0);
    Add(step::Wait{300});
    Add(step::ReadStatus{});
    // Without a robot to take the mode the change ends here, the speaker left off.
    Add(step::Check{Checkpoint::RobotAnswers});
    const LONG target = CheckedValue(ControlGroup::Modes, ZORAZ_MODE_REMOTE);
    Send(RobotCall::SetMode, target);
    Add(step::Confirm{{Setting::Mode, target, 100, "Unable to change mode. Try again?"}});
    SpeakerBackOn();
    if (enableAfterModeButton_)
        ApplyEnabling(target);
}

namespace {

// The two channel changes: the poll stops around them, the speaker pauses before and the
// robot settles after.
struct ChannelChange {
    ControlGroup group;
    RobotCall call;
    Setting setting;
    int speakerPauseMs;
    int rounds;
    const char* question;
    int settleMs;
};

constexpr ChannelChange kVideoChannel{ControlGroup::Video, RobotCall::SetVideoChannel, Setting::VideoChannel,
                                      300, 20, "Unable to set video channel. Try again?", 200};
constexpr ChannelChange kControlChannel{ControlGroup::Control, RobotCall::SetControlChannel, Setting::ControlChannel,
                                        500, 150, "Unable to set control channel. Try again?", 300};

}  // namespace

void ControlPanel::Channel(ControlGroup group)
{
    const ChannelChange& change = group == ControlGroup::Video ? kVideoChannel : kControlChannel;
    Add(step::PollTimer{false});
    SpeakerOff(change.speakerPauseMs);
    const LONG channel = CheckedValue(change.group, 0);
    Send(change.call, channel);
    Add(step::Confirm{{change.setting, channel, change.rounds, change.question}});
    Add(step::Wait{change.settleMs});
    SpeakerBackOn();
    Add(step::PollTimer{true});
}

void ControlPanel::ArmLock(const ControlEntry& c, const ZORAZ_STATUS& s)
{
    // Outside its mode the button keeps the click until the next poll shows the robot's lock.
    if (!c.allowedIn.Has(s.mode))
        return;
    SpeakerOff(100);
    const LONG locked = Pressed(c.id) ? 1 : 0;
    Send(RobotCall::SetArmLock, locked);
    Add(step::Confirm{{Setting::ArmLock, locked, 150, "Unable to set arm lock. Try again?"}});
    SpeakerBackOn();
}

void ControlPanel::Power()
{
    if (robotOn_) {
        // Off needs no confirmation: the poll shows standby once the robot has switched off.
        Send(RobotCall::SetPower, 0);
        robotOn_ = false;
        return;
    }
    Send(RobotCall::SetPower, 1);
    Add(step::Confirm{{Setting::Mode, ZORAZ_MODE_MONITOR, 100, "Cannot turn robot on. Try again?"}});
    Add(step::Check{Checkpoint::RobotSwitchedOn});
}

bool ControlPanel::Reach(Checkpoint checkpoint, const ZORAZ_STATUS& status)
{
    switch (checkpoint) {
    case Checkpoint::RobotAnswers:
        if (status.robotActive)
            return true;
        // Arm the link watch, so the next poll tells the user the robot is gone.
        linkWatch_ = true;
        return false;
    case Checkpoint::RobotSwitchedOn:
        // Whether or not the robot showed Monitor mode: the poll corrects the button.
        robotOn_ = true;
        return true;
    }
    return false;
}

}  // namespace zoraz::panel
