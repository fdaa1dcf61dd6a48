// What the panel shows of the robot: its state after start-up and at each status poll, which
// also notices when the robot stops answering.
#include "zoraz/panel/control_panel.h"

namespace zoraz::panel {
namespace {

constexpr const char* kPowerOnCaption = "Zoraz On";
constexpr const char* kPowerOffCaption = "Zoraz Off";

constexpr ControlId kControlChannelButtons[3] = {ControlId::ControlChannel1, ControlId::ControlChannel2,
                                                 ControlId::ControlChannel3};
constexpr ControlId kVideoChannelButtons[2] = {ControlId::VideoChannel1, ControlId::VideoChannel2};

}  // namespace

void ControlPanel::ApplyEnabling(LONG mode)
{
    for (const ModeEnabling& table : enabling_) {
        const EnablingRow* row = table.RowFor(mode);
        if (row == nullptr)
            continue;
        for (ControlId id : table.concerned) {
            bool enabled = false;
            for (ControlId on : row->enabled)
                enabled = enabled || on == id;
            State(id).enabled = enabled;
        }
    }
}

void ControlPanel::ShowMode(const ModeShown& shown)
{
    SetChecked(shown.button, true);
    ApplyEnabling(shown.mode);
    if (shown.power != PowerFace::Unchanged) {
        const bool off = shown.power == PowerFace::SwitchedOff;
        SetChecked(ControlId::Power, off);
        State(ControlId::Power).caption = off ? kPowerOnCaption : kPowerOffCaption;
        robotOn_ = !off;
    }
    lostLinkNotice_ = false;
}

void ControlPanel::ShowChannels(const ZORAZ_STATUS& s)
{
    // Values outside the buttons (control channel 3: none reported) leave them as they are.
    if (s.controlChannel >= 0 && s.controlChannel <= 2)
        SetChecked(kControlChannelButtons[s.controlChannel], true);
    if (s.videoChannel == 0 || s.videoChannel == 1)
        SetChecked(kVideoChannelButtons[s.videoChannel], true);
}

Plan ControlPanel::Start(const ZORAZ_STATUS& s)
{
    Begin();
    State(ControlId::Power).enabled = false;
    robotOn_ = true;
    if (s.mode == ZORAZ_MODE_NONE) {
        // Nobody answering on a control channel: a robot switched off, shown as standby.
        if (s.controlChannel != 3)
            ShowMode(*ShownFor(ZORAZ_MODE_STANDBY));
    } else if (s.mode != ZORAZ_MODE_STANDBY) {
        // Standby, initialising and unknown modes wait for the first poll.
        if (const ModeShown* shown = ShownFor(s.mode))
            ShowMode(*shown);
    }
    ShowChannels(s);
    return Finish();
}

Plan ControlPanel::Poll(const ZORAZ_STATUS& s, bool linked)
{
    Begin();
    if (s.mode == ZORAZ_MODE_NONE) {
        if (robotOn_ && !lostLinkNotice_) {
            // Told once per loss; switching the robot off and on again may bring it back.
            Add(step::Tell{"Lost communication with robot"});
            lostLinkNotice_ = true;
            if (linked) {
                Send(RobotCall::SetPower, 0);
                Add(step::Wait{300});
                Send(RobotCall::SetPower, 1);
            }
        }
    } else if (const ModeShown* shown = ShownFor(s.mode)) {
        ShowMode(*shown);
    } else {
        Add(step::Tell{"Unknown op mode encountered"});
    }

    ShowChannels(s);

    // Link watch: a loss of the robot's link is told once, and again only after the link
    // was seen up (or a mode change found it down).
    if (s.robotActive) {
        linkWatch_ = true;
    } else if (linkWatch_ && s.mode == ZORAZ_MODE_NONE && s.controlChannel == 3) {
        linkWatch_ = false;
        Add(step::Tell{"Lost communication with Zoraz !!!"});
    } else {
        linkWatch_ = false;
    }

    SetChecked(ControlId::ArmLock, s.armLocked != 0);
    return Finish();
}

}  // namespace zoraz::panel
