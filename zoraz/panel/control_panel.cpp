// ControlPanel: its inputs, the dispatch of control commands and the writing of plans.
#include "zoraz/panel/control_panel.h"

#include <utility>

namespace zoraz::panel {

// Copies each control's caption into buttons_ by table position, so buttons_[i] always belongs to
// Controls()[i]; the enabling span only views its tables, which must outlive the panel.
ControlPanel::ControlPanel(std::span<const ModeEnabling> enabling, bool afterModeButton)
    : enabling_(enabling), enableAfterModeButton_(afterModeButton)
{
    const auto controls = Controls();
    for (std::size_t i = 0; i < controls.size(); ++i)
        buttons_[i].caption = controls[i].caption;
}

void ControlPanel::Begin()
{
    // Each input starts an empty plan and takes the current buttons as already shown, so only
    // changes made while handling this input reach a Show step.
    plan_.clear();
    shown_ = buttons_;
}

void ControlPanel::Flush()
{
    step::Show show;
    const auto controls = Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Only buttons that differ from what the plan last showed go into one Show step; when none
        // changed, no empty Show is added.
        if (!(buttons_[i] == shown_[i]))
            show.changes.push_back({controls[i].id, buttons_[i]});
    }
    shown_ = buttons_;
    if (!show.changes.empty())
        plan_.emplace_back(std::move(show));
}

void ControlPanel::Add(Step step)
{
    // Flushing first keeps the order: button changes made before this step are shown before it
    // runs, and shown_ then tracks only what follows.
    Flush();
    plan_.push_back(std::move(step));
}

Plan ControlPanel::Finish()
{
    Flush();
    // Leaves plan_ empty for the next input.
    return std::exchange(plan_, {});
}

void ControlPanel::Send(RobotCall call, LONG first, LONG second)
{
    Add(step::Send{{call, first, second}});
}

void ControlPanel::SetChecked(ControlId id, bool checked)
{
    const ControlEntry& c = ControlOf(id);
    const bool radio = c.kind == ControlKind::PushRadio || c.kind == ControlKind::RoundRadio;
    if (radio && !checked)
        return;  // one button of an exclusive group stays checked until another is
    if (radio) {
        // Checking a radio button unchecks every other control of its group, so at most one of the
        // group stays checked.
        for (const ControlEntry& other : Controls()) {
            if (other.group == c.group && other.id != id)
                State(other.id).checked = false;
        }
    }
    State(id).checked = checked;
}

LONG ControlPanel::CheckedValue(ControlGroup group, LONG none) const
{
    // The first pressed control of the group in table order wins; e.g. with Monitor checked the
    // Modes group yields ZORAZ_MODE_MONITOR, and with none checked it yields `none`.
    for (const ControlEntry& c : Controls()) {
        if (c.group == group && Pressed(c.id))
            return c.value;
    }
    return none;
}

void ControlPanel::Flip(ControlId id)
{
    const ControlEntry& c = ControlOf(id);
    switch (c.kind) {
    case ControlKind::PictureToggle:
    case ControlKind::TextToggle: State(id).checked = !Pressed(id); break;
    case ControlKind::PushRadio:
    case ControlKind::RoundRadio: SetChecked(id, true); break;
    // Plain push buttons hold no state to flip.
    case ControlKind::Push: break;
    }
}

Plan ControlPanel::Click(ControlId id, const ZORAZ_STATUS& status)
{
    Flip(id);
    return Command(id, status);
}

Plan ControlPanel::Command(ControlId id, const ZORAZ_STATUS& status)
{
    // Click flips before this Begin, so the flipped state counts as already shown: the widget has
    // changed itself and no Show step repeats it.
    Begin();
    const ControlEntry& c = ControlOf(id);
    switch (c.action) {
    case Action::Walk: Walk(c, status); break;
    case Action::Fast: Fast(c, status); break;
    case Action::Light: Send(RobotCall::ChangeLight); break;
    case Action::VideoChannel: Channel(ControlGroup::Video); break;
    case Action::ControlChannel: Channel(ControlGroup::Control); break;
    case Action::Mode: Mode(); break;
    // Toggles from videoOn_, not from the button's checked state.
    case Action::Video: Video(!videoOn_, true); break;
    case Action::Speaker: Send(RobotCall::SetSpeaker, Pressed(id) ? ZORAZ_SPEAKER_ON : ZORAZ_SPEAKER_OFF); break;
    case Action::ArmLock: ArmLock(c, status); break;
    case Action::Power: Power(); break;
    case Action::Tilt: Tilt(c, status); break;
    case Action::Head: Head(c, status); break;
    case Action::Hand: Hand(c, status); break;
    case Action::Arm: Arm(c, status); break;
    case Action::Menu: Add(step::OpenMenu{}); break;
    }
    return Finish();
}

Plan ControlPanel::TurnVideoOn()
{
    Begin();
    Video(true, true);
    return Finish();
}

Plan ControlPanel::TurnVideoOff()
{
    Begin();
    Video(false, true);
    return Finish();
}

Plan ControlPanel::PreviewFailed()
{
    Begin();
    Video(false, false);
    return Finish();
}

}  // namespace zoraz::panel
