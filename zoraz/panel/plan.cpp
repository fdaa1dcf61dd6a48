// The written form of plans, and when the robot's status confirms a setting.
#include "zoraz/panel/plan.h"

namespace zoraz::panel {
namespace {

// Gives the word that "Confirm" lines use for each setting.
const char* SettingName(Setting setting)
{
    switch (setting) {
    case Setting::Mode: return "mode";
    case Setting::VideoChannel: return "video channel";
    case Setting::ControlChannel: return "control channel";
    case Setting::ArmLock: return "arm lock";
    }
    // Reached only when `setting` holds a value outside the four enumerators.
    return "?";
}

std::string DescribeChange(const ButtonChange& change)
{
    // Writes the button's command number, then its flags. A checked, lit, enabled change to button
    // 1071 gives "1071 on lit". An unchecked, unlit, disabled one gives "1071 off disabled".
    std::string text = std::to_string(CommandOf(change.id));
    text += change.state.checked ? " on" : " off";
    if (change.state.lit)
        text += " lit";
    if (!change.state.enabled)
        text += " disabled";
    return text;
}

}  // namespace

// Compares only the status field that matches the setting with the value being waited for. A
// setting outside the four never counts as confirmed.
bool Confirmed(const Confirmation& confirmation, const ZORAZ_STATUS& status)
{
    switch (confirmation.setting) {
    case Setting::Mode: return status.mode == confirmation.value;
    case Setting::VideoChannel: return status.videoChannel == confirmation.value;
    case Setting::ControlChannel: return status.controlChannel == confirmation.value;
    case Setting::ArmLock: return status.armLocked == confirmation.value;
    }
    return false;
}

std::string Describe(const Step& step)
{
    // Every lambda must return the same type for std::visit to compile, which is why bare literals
    // are wrapped in std::string.
    return std::visit(
        Overloaded{
            [](const step::Send& s) { return Describe(s.command); },
            [](const step::Wait& s) { return "Wait " + std::to_string(s.milliseconds); },
            [](const step::ReadStatus&) { return std::string("ReadStatus"); },
            [](const step::Confirm& s) {
                // Mode, value 5 and 100 rounds give "Confirm mode 5 (100 rounds)".
                return "Confirm " + std::string(SettingName(s.confirmation.setting)) + " " +
                       std::to_string(s.confirmation.value) + " (" + std::to_string(s.confirmation.rounds) +
                       " rounds)";
            },
            [](const step::Check& s) {
                // Any checkpoint other than RobotAnswers is written as the switched-on check.
                return std::string(s.checkpoint == Checkpoint::RobotAnswers ? "Check robot answers"
                                                                            : "Check robot switched on");
            },
            [](const step::Show& s) {
                std::string text = "Show";
                for (const ButtonChange& change : s.changes)
                    text += (text.size() > 4 ? ", " : " ") + DescribeChange(change);
                return text;
            },
            [](const step::Tell& s) { return "Tell " + std::string(s.text); },
            [](const step::PollTimer& s) { return std::string(s.running ? "StartPoll" : "StopPoll"); },
            [](const step::Video& s) {
                // On with preview gives "VideoWindow on". Off without preview gives "VideoWindow
                // off (no preview)".
                return std::string(s.on ? "VideoWindow on" : "VideoWindow off") + (s.preview ? "" : " (no preview)");
            },
            [](const step::OpenMenu&) { return std::string("OpenMenu"); },
        },
        step);
}

std::vector<std::string> Describe(const Plan& plan)
{
    std::vector<std::string> lines;
    // Keeps one line per step, in plan order.
    lines.reserve(plan.size());
    for (const Step& s : plan)
        lines.push_back(Describe(s));
    return lines;
}

}  // namespace zoraz::panel
