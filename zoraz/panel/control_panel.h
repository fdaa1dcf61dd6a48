// ControlPanel: the rules of the control window without its widgets. It holds what the
// buttons show and the window's flags (current walk, robot on, the lost-link notice, the link
// watch, video on), takes one input at a time (a control's command, the status a poll read)
// and answers with a Plan: the robot commands to send and the button states to show, in
// order. It never calls the robot: the window, or any other holder of the robot's link,
// carries the plan out, and a rule lives here once for all of them.
#pragma once

#include <array>
#include <span>

#include "interfaces/device.h"
#include "zoraz/panel/button_state.h"
#include "zoraz/panel/controls.h"
#include "zoraz/panel/mode_rules.h"
#include "zoraz/panel/plan.h"

namespace zoraz::panel {

class ControlPanel {
public:
    // `enabling`: which buttons each robot mode enables, applied after each mode a poll shows
    // and, with `afterModeButton`, also after each mode button for the mode it selected.
    explicit ControlPanel(std::span<const ModeEnabling> enabling = ReleaseEnabling(), bool afterModeButton = false);

    // The user's click has flipped control `id` the way the widget itself does (a toggle
    // changes, a radio button is checked); its command follows with Command.
    void Flip(ControlId id);

    // Runs the command of control `id`, as a click does after Flip and an accelerator key does
    // without it, in the robot's state `status`.
    Plan Command(ControlId id, const ZORAZ_STATUS& status);

    // A click: Flip, then Command.
    Plan Click(ControlId id, const ZORAZ_STATUS& status);

    // Shows what start-up found the robot doing.
    Plan Start(const ZORAZ_STATUS& status);

    // One status poll: `status` is what it has just read; `linked` is false when the robot's
    // link is gone and nothing can be sent.
    Plan Poll(const ZORAZ_STATUS& status, bool linked);

    // A plan has reached `checkpoint` with the status now read; false ends the plan there.
    bool Reach(Checkpoint checkpoint, const ZORAZ_STATUS& status);

    // The video picture on or off, from the "Video On" button or the window's menu; and off
    // without stopping a preview that could not start.
    Plan TurnVideoOn();
    Plan TurnVideoOff();
    Plan PreviewFailed();

    const ButtonState& Button(ControlId id) const { return buttons_[IndexOf(id)]; }
    LONG CurrentWalk() const { return walk_; }
    bool RobotOn() const { return robotOn_; }
    bool LostLinkNotice() const { return lostLinkNotice_; }
    bool LinkWatch() const { return linkWatch_; }
    bool VideoOn() const { return videoOn_; }

private:
    using Buttons = std::array<ButtonState, 35>;

    // Plans are written step by step; button changes collect until the next other step.
    void Begin();
    void Add(Step step);
    void Flush();
    Plan Finish();
    void Send(RobotCall call, LONG first = 0, LONG second = 0);

    ButtonState& State(ControlId id) { return buttons_[IndexOf(id)]; }
    bool Pressed(ControlId id) const { return Button(id).checked; }
    void SetChecked(ControlId id, bool checked);
    void SetLit(ControlId id, bool lit) { State(id).lit = lit; }
    LONG CheckedValue(ControlGroup group, LONG none) const;

    // The motor rules (panel_motors.cpp).
    void Walk(const ControlEntry& c, const ZORAZ_STATUS& s);
    void Fast(const ControlEntry& c, const ZORAZ_STATUS& s);
    void Tilt(const ControlEntry& c, const ZORAZ_STATUS& s);
    void Head(const ControlEntry& c, const ZORAZ_STATUS& s);
    void Hand(const ControlEntry& c, const ZORAZ_STATUS& s);
    void Arm(const ControlEntry& c, const ZORAZ_STATUS& s);
    void Video(bool on, bool preview);

    // The confirmed settings (panel_settings.cpp).
    void Mode();
    void Channel(ControlGroup group);  // ControlGroup::Video or ControlGroup::Control
    void ArmLock(const ControlEntry& c, const ZORAZ_STATUS& s);
    void Power();
    void SpeakerOff(int pauseMs);
    void SpeakerBackOn();
    void StopAllMotors();

    // What the robot's status shows (panel_status.cpp).
    void ShowMode(const ModeShown& shown);
    // Enables and disables the buttons the enabling tables decide for `mode`.
    void ApplyEnabling(LONG mode);
    void ShowChannels(const ZORAZ_STATUS& s);

    std::span<const ModeEnabling> enabling_;
    bool enableAfterModeButton_;
    Buttons buttons_{};
    LONG walk_ = 0;
    bool robotOn_ = true;
    bool lostLinkNotice_ = false;
    bool linkWatch_ = true;  // armed while the robot's link has been seen up
    bool videoOn_ = false;

    Plan plan_;
    Buttons shown_{};  // the buttons as the plan so far shows them
};

}  // namespace zoraz::panel
