// RobotModel: the simulated robot. Takes command reports and read requests, changes its state
// as a robot would (power, initialisation, modes, channels, arm lock, motors, hands, light,
// speaker, video transmitter, with confirmation delays and faults) and encodes its status
// report. Pure logic: time comes in as milliseconds, nothing here touches a socket.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace zoraz::sim {

using Report = std::array<uint8_t, 4>;

// Where the robot is in its life; every state but the first three is an operating mode.
enum class RobotState { Off, Standby, Initialising, Monitor, Remote, Auto, Sentry, Greet, MonitorAlt };

const char* StateName(RobotState state);
std::optional<RobotState> StateFromName(const std::string& name);

enum class Fault { LinkLost, Silent, StuckInit, RefuseSettings, ShortWrite };
inline constexpr Fault kAllFaults[] = {Fault::LinkLost, Fault::Silent, Fault::StuckInit, Fault::RefuseSettings,
                                       Fault::ShortWrite};

const char* FaultName(Fault fault);
std::optional<Fault> FaultFromName(const std::string& name);

// One command report as received, what it means and what the robot made of it.
struct LoggedCommand {
    uint64_t seq = 0;
    Report bytes{};
    std::string meaning;
    // "done" (taken; confirmed settings show after the confirmation delay), "ignored" (the
    // robot's state does not allow it), "refused" (refusing settings), "invalid" (no such value),
    // "dropped" (silent or link lost), "short" (short write: not taken).
    std::string outcome;
    int64_t atMs = 0;
};

struct Timing {
    int64_t initMs = 2000;     // initialising after power on, before Monitor
    int64_t confirmMs = 200;   // until mode, channels and arm lock show in the status
};

class RobotModel {
public:
    RobotModel(Timing timing, RobotState start);

    // A command report arrived. `*taken` receives how many bytes the robot took (4, or fewer
    // with the short-write fault); false when the robot does not answer at all (silent).
    // `changes` receives one line per change of state.
    bool ReceiveCommand(const Report& report, int64_t nowMs, uint8_t* taken, LoggedCommand* entry,
                        std::vector<std::string>* changes);

    // A status read request; std::nullopt when the robot does not answer (silent).
    std::optional<Report> ReadStatus(int64_t nowMs);

    // Applies the confirmations and the end of initialisation that are due.
    void Tick(int64_t nowMs, std::vector<std::string>* changes);

    // When Tick next has something to do.
    std::optional<int64_t> NextDeadline() const;

    // Steering by the control socket.
    void SetState(RobotState state, int64_t nowMs, std::vector<std::string>* changes);
    void SetFault(Fault fault, bool on, int64_t nowMs, std::vector<std::string>* changes);
    // Answers every read with `report` until reset with std::nullopt (for decoding checks).
    void OverrideStatus(std::optional<Report> report) { override_ = report; }

    // The status report the robot would answer now (ignores the silent fault).
    Report EncodeStatus() const;

    RobotState State() const { return state_; }
    bool FaultOn(Fault fault) const { return faults_[static_cast<int>(fault)]; }
    int VideoChannel() const { return videoChannel_; }
    int ControlChannel() const { return controlChannel_; }
    bool ArmLocked() const { return armLocked_; }
    uint8_t Motors() const { return motors_; }
    uint8_t Hands() const { return hands_; }
    uint8_t Drive() const { return drive_; }
    int Light() const { return light_; }
    int Speaker() const { return speaker_; }
    bool Video() const { return video_; }
    bool StatusOverridden() const { return override_.has_value(); }
    uint64_t StatusReads() const { return statusReads_; }
    uint64_t UnansweredReads() const { return unansweredReads_; }
    int PendingCount() const { return static_cast<int>(pending_.size()); }

    const std::deque<LoggedCommand>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

    // The oldest entries go once the log holds this many.
    static constexpr size_t kLogLimit = 10000;

private:
    enum class Setting { Mode, VideoChannel, ControlChannel, ArmLock };
    struct Pending {
        Setting setting;
        int value;
        int64_t dueMs;
    };

    std::string Apply(const Report& report, int64_t nowMs, std::vector<std::string>* changes);
    std::string ApplySetting(Setting setting, int value, int64_t nowMs, std::vector<std::string>* changes);
    void Confirm(const Pending& pending, std::vector<std::string>* changes);
    void ChangeState(RobotState state, int64_t nowMs, std::vector<std::string>* changes);
    void StopMotion(std::vector<std::string>* changes);
    bool Awake() const;

    Timing timing_;
    RobotState state_;
    int64_t initStartMs_ = 0;
    bool faults_[std::size(kAllFaults)] = {};
    int videoChannel_ = 0;
    int controlChannel_ = 0;
    bool armLocked_ = false;
    uint8_t motors_ = 0;
    uint8_t hands_ = 0;
    uint8_t drive_ = 0xF0;  // stopped
    int light_ = 0;
    int speaker_ = 0;
    bool video_ = false;
    std::vector<Pending> pending_;
    std::optional<Report> override_;
    std::deque<LoggedCommand> log_;
    uint64_t nextSeq_ = 1;
    uint64_t statusReads_ = 0;
    uint64_t unansweredReads_ = 0;
};

}  // namespace zoraz::sim
