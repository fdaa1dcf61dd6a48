// The simulated robot's state machine.
#include "tools/zoraz-sim/robot_model.h"

#include <algorithm>

#include "tools/zoraz-sim/command_meaning.h"

namespace zoraz::sim {
namespace {

// Both tables are indexed by the enum's underlying value, so their order must match RobotState
// (Off is 0, MonitorAlt is 8) and Fault.
constexpr const char* kStateNames[] = {"off",    "standby", "initialising", "monitor",    "remote",
                                       "auto",   "sentry",  "greet",        "monitor-alt"};
constexpr const char* kFaultNames[] = {"link-lost", "silent", "stuck-init", "refuse-settings", "short-write"};

std::string OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

// No bounds check: valid only for the enum's declared values.
const char* StateName(RobotState state) { return kStateNames[static_cast<int>(state)]; }

// Case-sensitive linear search. It also returns MonitorAlt and Initialising, which callers filter
// where they are not allowed.
std::optional<RobotState> StateFromName(const std::string& name)
{
    for (size_t i = 0; i < std::size(kStateNames); ++i)
        if (name == kStateNames[i])
            return static_cast<RobotState>(i);
    return std::nullopt;
}

const char* FaultName(Fault fault) { return kFaultNames[static_cast<int>(fault)]; }

std::optional<Fault> FaultFromName(const std::string& name)
{
    for (Fault fault : kAllFaults)
        if (name == FaultName(fault))
            return fault;
    return std::nullopt;
}

RobotModel::RobotModel(Timing timing, RobotState start) : timing_(timing), state_(start) {}

// True in every operating mode, MonitorAlt included.
bool RobotModel::Awake() const
{
    return state_ != RobotState::Off && state_ != RobotState::Standby && state_ != RobotState::Initialising;
}

// Example: Monitor (mode code 2 per the help text), light 2, control channel 1, video channel 1,
// arm locked gives b1 = 2 | 0x20 = 0x22 and b2 = 2 | 0x10 | 0x20 | 0x40 = 0x72. Off still reports
// the control channel with bit 6 clear.
Report RobotModel::EncodeStatus() const
{
    if (FaultOn(Fault::LinkLost))
        return {0, 0, 0, 0};  // nothing heard from the robot: no mode, no control channel
    const bool active = state_ != RobotState::Off;
    const uint8_t b1 = static_cast<uint8_t>(ModeCodeOf(state_) | (light_ << 4));
    const uint8_t b2 = static_cast<uint8_t>((controlChannel_ + 1) | (videoChannel_ << 4) | (armLocked_ ? 0x20 : 0) |
                                            (active ? 0x40 : 0));
    return {0, b1, b2, 0};
}

std::optional<Report> RobotModel::ReadStatus(int64_t)
{
    // Silent wins over an override: the read is counted as unanswered and gets no report.
    if (FaultOn(Fault::Silent)) {
        ++unansweredReads_;
        return std::nullopt;
    }
    ++statusReads_;
    // An override is answered even under link-lost, since EncodeStatus is skipped.
    return override_ ? *override_ : EncodeStatus();
}

// Every report is logged with a new sequence number, even when dropped. Faults take precedence as
// silent, link-lost, short-write, and only with none of them is the report applied. Only silent
// returns false; link-lost still answers 4 bytes taken.
bool RobotModel::ReceiveCommand(const Report& report, int64_t nowMs, uint8_t* taken, LoggedCommand* entry,
                                std::vector<std::string>* changes)
{
    LoggedCommand logged;
    logged.seq = nextSeq_++;
    logged.bytes = report;
    logged.meaning = DescribeCommand(report);
    logged.atMs = nowMs;
    bool answered = true;
    *taken = 4;
    if (FaultOn(Fault::Silent)) {
        logged.outcome = "dropped";
        answered = false;
    } else if (FaultOn(Fault::LinkLost)) {
        logged.outcome = "dropped";
    } else if (FaultOn(Fault::ShortWrite)) {
        logged.outcome = "short";
        *taken = 2;
    } else {
        logged.outcome = Apply(report, nowMs, changes);
    }
    // The oldest entry goes before the push, so the log never exceeds kLogLimit. `nextSeq_` keeps
    // counting across drops and ClearLog, so sequence numbers do not restart.
    if (log_.size() >= kLogLimit)
        log_.pop_front();
    log_.push_back(logged);
    if (entry != nullptr)
        *entry = logged;
    return answered;
}

// Byte 0 picks the command and byte 1 is its value; bytes 2 and 3 are not read. Most cases check
// the value before the state, so a bad value is "invalid" even when off.
std::string RobotModel::Apply(const Report& report, int64_t nowMs, std::vector<std::string>* changes)
{
    const uint8_t value = report[1];
    switch (report[0]) {
    case 0x90:  // power
        // From Initialising or a mode, power on is "done" without restarting the initialisation
        // timer.
        if (value == 1) {
            if (state_ == RobotState::Off || state_ == RobotState::Standby)
                ChangeState(RobotState::Initialising, nowMs, changes);
            return "done";
        }
        if (value == 0) {
            // A queued mode change is dropped so it cannot put the robot into a mode after the
            // confirmation delay. Pending channel and arm lock changes stay. Off stays off.
            std::erase_if(pending_, [](const Pending& p) { return p.setting == Setting::Mode; });
            if (state_ != RobotState::Off)
                ChangeState(RobotState::Standby, nowMs, changes);
            return "done";
        }
        return "invalid";
    case 0x01: {  // mode
        std::optional<RobotState> target = StateForModeCode(value);
        if (!target)
            return "invalid";
        // A mode is taken in Standby and in every mode, and goes through the confirmation delay.
        if (state_ == RobotState::Off || state_ == RobotState::Initialising)
            return "ignored";
        return ApplySetting(Setting::Mode, static_cast<int>(*target), nowMs, changes);
    }
    case 0x03:  // walk
        if (!DescribeDrive(value))
            return "invalid";
        if (!Awake())
            return "ignored";
        // Values of 0xF0 and above all count as stopped (StopMotion tests drive_ < 0xF0), so
        // switching between two of them logs nothing but is still stored.
        if (value != drive_ && !(value >= 0xF0 && drive_ >= 0xF0))
            changes->push_back("drive: " + *DescribeDrive(drive_) + " -> " + *DescribeDrive(value));
        drive_ = value;
        return "done";
    case 0x04:  // motors
        // No value check: any motors byte is taken.
        if (!Awake())
            return "ignored";
        if (value != motors_)
            changes->push_back("motors: " + DescribeMotors(value));
        motors_ = value;
        return "done";
    case 0x05:  // hands
        if (value > 3)
            return "invalid";
        if (!Awake())
            return "ignored";
        if (value != hands_)
            changes->push_back("hands: " + DescribeHands(value));
        hands_ = value;
        return "done";
    case 0x10:  // arm lock: 0 engages, 1 releases
        if (value > 1)
            return "invalid";
        if (state_ == RobotState::Off)
            return "ignored";
        // Wire value 0 engages, stored as 1 (locked); wire value 1 releases, stored as 0.
        return ApplySetting(Setting::ArmLock, value == 0 ? 1 : 0, nowMs, changes);
    case 0x11:  // light
        if (!Awake())
            return "ignored";
        // The value byte is not used. Each command steps 0, 1, 2, 3, then back to 0, so the light
        // fits the two status bits 4-5.
        changes->push_back("light: " + std::to_string(light_) + " -> " + std::to_string((light_ + 1) % 4));
        light_ = (light_ + 1) % 4;
        return "done";
    case 0x13:  // video transmitter: 0 on, 1 off
        if (value > 1)
            return "invalid";
        if (!Awake())
            return "ignored";
        // `video_` true means on; wire value 0 switches it on.
        if (video_ != (value == 0))
            changes->push_back("video transmitter: " + OnOff(value == 0));
        video_ = value == 0;
        return "done";
    case 0x14:  // video channel
        if (value > 1)
            return "invalid";
        if (state_ == RobotState::Off)
            return "ignored";
        return ApplySetting(Setting::VideoChannel, value, nowMs, changes);
    case 0x15: {  // speaker
        std::optional<int> setting = SpeakerSetting(value);
        if (!setting)
            return "invalid";
        if (!Awake())
            return "ignored";
        if (*setting != speaker_)
            changes->push_back("speaker: " + std::to_string(speaker_) + " -> " + std::to_string(*setting));
        speaker_ = *setting;
        return "done";
    }
    case 0x16:  // control channel: 1 to 3 are channels 0 to 2
        // Wire values 1 to 3 are stored as channels 0 to 2; EncodeStatus adds the 1 back.
        if (value < 1 || value > 3)
            return "invalid";
        if (state_ == RobotState::Off)
            return "ignored";
        return ApplySetting(Setting::ControlChannel, value - 1, nowMs, changes);
    default:
        return "invalid";
    }
}

// Settings the robot confirms: they show in the status only after the confirmation delay.
std::string RobotModel::ApplySetting(Setting setting, int value, int64_t nowMs, std::vector<std::string>* changes)
{
    // A refusal leaves any earlier pending change of the same setting in place. Otherwise a newer
    // command replaces it, so only the last one within the delay is confirmed. Example: at 1000 ms
    // with confirmMs 200 it falls due at 1200. With confirmMs 0 or less it is confirmed at once.
    if (FaultOn(Fault::RefuseSettings))
        return "refused";
    std::erase_if(pending_, [setting](const Pending& p) { return p.setting == setting; });
    const Pending pending{setting, value, nowMs + timing_.confirmMs};
    if (timing_.confirmMs <= 0)
        Confirm(pending, changes);
    else
        pending_.push_back(pending);
    return "done";
}

void RobotModel::Confirm(const Pending& pending, std::vector<std::string>* changes)
{
    switch (pending.setting) {
    case Setting::Mode:
        ChangeState(static_cast<RobotState>(pending.value), pending.dueMs, changes);
        break;
    case Setting::VideoChannel:
        if (videoChannel_ != pending.value)
            changes->push_back("video channel: " + std::to_string(videoChannel_) + " -> " +
                               std::to_string(pending.value));
        videoChannel_ = pending.value;
        break;
    case Setting::ControlChannel:
        if (controlChannel_ != pending.value)
            changes->push_back("control channel: " + std::to_string(controlChannel_) + " -> " +
                               std::to_string(pending.value));
        controlChannel_ = pending.value;
        break;
    case Setting::ArmLock:
        if (armLocked_ != (pending.value != 0))
            changes->push_back("arm lock: " + OnOff(pending.value != 0));
        armLocked_ = pending.value != 0;
        break;
    }
}

// The stable sort keeps arrival order among equal due times. Every due confirmation is applied
// before the initialisation check, so one Tick can do both. Example: power on at 0 with initMs
// 2000 reaches Monitor at the first Tick at or after 2000.
void RobotModel::Tick(int64_t nowMs, std::vector<std::string>* changes)
{
    // Confirmations in the order they fall due.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.dueMs < b.dueMs; });
    while (!pending_.empty() && pending_.front().dueMs <= nowMs) {
        const Pending due = pending_.front();
        pending_.erase(pending_.begin());
        Confirm(due, changes);
    }
    // Stuck-init only stops the timed end; power off and set-state still leave Initialising.
    if (state_ == RobotState::Initialising && !FaultOn(Fault::StuckInit) &&
        nowMs >= initStartMs_ + timing_.initMs)
        ChangeState(RobotState::Monitor, nowMs, changes);
}

// The earliest pending due time or end of initialisation, which may already have passed;
// std::nullopt when neither exists.
std::optional<int64_t> RobotModel::NextDeadline() const
{
    std::optional<int64_t> next;
    for (const Pending& p : pending_)
        next = next ? std::min(*next, p.dueMs) : p.dueMs;
    if (state_ == RobotState::Initialising && !FaultOn(Fault::StuckInit)) {
        const int64_t end = initStartMs_ + timing_.initMs;
        next = next ? std::min(*next, end) : end;
    }
    return next;
}

void RobotModel::SetState(RobotState state, int64_t nowMs, std::vector<std::string>* changes)
{
    // Every queued confirmation is dropped, so an earlier mode command cannot undo the jump.
    pending_.clear();
    ChangeState(state, nowMs, changes);
    // ChangeState returns early for an unchanged state, so the timer is restarted here.
    if (state == RobotState::Initialising)
        initStartMs_ = nowMs;  // a fresh start even when it was initialising already
}

// The time is not used. The fault acts from the next command or read on, and pending confirmations
// are kept.
void RobotModel::SetFault(Fault fault, bool on, int64_t, std::vector<std::string>* changes)
{
    if (FaultOn(fault) != on)
        changes->push_back(std::string("fault ") + FaultName(fault) + ": " + OnOff(on));
    faults_[static_cast<int>(fault)] = on;
}

void RobotModel::ChangeState(RobotState state, int64_t nowMs, std::vector<std::string>* changes)
{
    // An unchanged state gives no change line, no motion stop and keeps the initialisation start
    // time.
    if (state == state_)
        return;
    changes->push_back(std::string("state: ") + StateName(state_) + " -> " + StateName(state));
    state_ = state;
    if (state == RobotState::Initialising)
        initStartMs_ = nowMs;
    // Entering Off, Standby or Initialising stops motion; moving between modes keeps it.
    if (!Awake())
        StopMotion(changes);
}

// A robot that powers down or restarts stops walking and switches its motors off.
void RobotModel::StopMotion(std::vector<std::string>* changes)
{
    // Change lines come only for real motion, but drive_ is reset to 0xF0 even from another
    // stopped value.
    if (drive_ < 0xF0)
        changes->push_back("drive: " + *DescribeDrive(drive_) + " -> stopped");
    if (motors_ != 0)
        changes->push_back("motors: " + DescribeMotors(0));
    drive_ = 0xF0;
    motors_ = 0;
}

}  // namespace zoraz::sim
