// Plan: what the panel's answer to one input asks its holder to do, in order: robot commands
// to send, pauses, status reads, settings to wait for, buttons to show and messages to tell.
// The holder carries the steps out; blocking waits and message boxes stay with it.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "interfaces/device.h"
#include "zoraz/panel/button_state.h"
#include "zoraz/panel/robot_command.h"

namespace zoraz::panel {

// The settings the robot confirms through its status.
enum class Setting { Mode, VideoChannel, ControlChannel, ArmLock };

// A setting just sent, and how long to wait for the robot to show it: read the status, then up
// to `rounds` times wait kConfirmRoundMs and read it again, until Confirmed. When it still does
// not show, ask `question` (Yes/No): Yes waits the rounds again without sending anything; No
// gives up.
struct Confirmation {
    Setting setting;
    LONG value;
    int rounds;
    const char* question;
};
inline constexpr int kConfirmRoundMs = 100;

// True when `status` shows the value `confirmation` waits for.
bool Confirmed(const Confirmation& confirmation, const ZORAZ_STATUS& status);

// Points where a plan hands the fresh status back to the panel (ControlPanel::Reach); the plan
// goes on only when Reach answers true.
enum class Checkpoint {
    RobotAnswers,     // before a mode is sent: without a robot the change stops here
    RobotSwitchedOn,  // after the power-on wait, however it ended
};

namespace step {

struct Send {
    RobotCommand command;
};
struct Wait {
    int milliseconds;
};
struct ReadStatus {};
struct Confirm {
    Confirmation confirmation;
};
struct Check {
    Checkpoint checkpoint;
};
struct Show {
    std::vector<ButtonChange> changes;
};
struct Tell {
    const char* text;  // an OK message with the program's name as caption
};
struct PollTimer {
    bool running;  // false stops the status poll, true starts it again
};
struct Video {
    bool on;       // show the video window, or hide it
    bool preview;  // start or stop the preview with it (not when the preview has failed)
};
struct OpenMenu {};

}  // namespace step

using Step = std::variant<step::Send, step::Wait, step::ReadStatus, step::Confirm, step::Check, step::Show,
                          step::Tell, step::PollTimer, step::Video, step::OpenMenu>;
using Plan = std::vector<Step>;

// Visits a Step with one lambda per kind.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// One line per step: "Move(1, 1)", "Wait 300", "Confirm mode 5 (100 rounds)", "Show 1071 on lit".
std::string Describe(const Step& step);
std::vector<std::string> Describe(const Plan& plan);

}  // namespace zoraz::panel
