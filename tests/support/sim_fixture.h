// RobotSimulator: runs zoraz-sim as a child process for one test, in the device root of the
// test's environment (ZORAZ_DEVICE_ROOT, as TestEnvironment sets it), and talks to it through
// its control socket.
//
//   zoraz::test::TestEnvironment env;
//   zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("remote"));
//   ASSERT_TRUE(sim.Running()) << sim.StartError();
//   ... drive the robot through the robot link ...
//   EXPECT_EQ(sim.LoggedBytes(), (std::vector<std::string>{"03 00 00 00"}));
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zoraz::test {

// How to start the simulator: SimSettings().WithState("remote").WithFault("short-write").
struct SimSettings {
    std::string name = "sim0";        // the interface entry under the robot's class folder
    std::string state = "standby";    // off, standby, monitor, remote, auto, sentry, greet
    int initMs = 0;                   // initialisation time after power on
    int confirmMs = 0;                // delay before mode, channel and arm lock changes show
    std::vector<std::string> faults;  // started with these faults on
    std::vector<std::string> extraArgs;

    SimSettings& WithName(std::string value) { name = std::move(value); return *this; }
    SimSettings& WithState(std::string value) { state = std::move(value); return *this; }
    SimSettings& WithInitMs(int value) { initMs = value; return *this; }
    SimSettings& WithConfirmMs(int value) { confirmMs = value; return *this; }
    SimSettings& WithFault(std::string value) { faults.push_back(std::move(value)); return *this; }
    SimSettings& WithArg(std::string value) { extraArgs.push_back(std::move(value)); return *this; }
};

// One command report the simulator received.
struct SimCommand {
    std::string bytes;    // "03 00 00 00"
    std::string meaning;  // "Move forward, normal speed"
    std::string outcome;  // done, ignored, refused, invalid, dropped, short
};

// The simulator's state as its "state" command reports it.
struct SimState {
    std::string state;  // off, standby, initialising, monitor, remote, auto, sentry, greet, monitor-alt
    bool robotActive = false;
    int modeCode = 0;
    int videoChannel = 0;
    int controlChannel = 0;
    bool armLock = false;
    std::string drive;  // "stopped", "forward, normal speed", ...
    int motors = 0;     // the motor byte
    int hands = 0;      // the hand byte
    int light = 0;
    int speaker = 0;
    bool video = false;
    std::map<std::string, bool> faults;
    int pending = 0;     // settings not confirmed yet
    std::string status;  // the status report it would answer now, "00 01 41 00"
    uint64_t statusReads = 0;
    uint64_t unansweredReads = 0;
    int connections = 0;
    std::string json;  // the whole reply
};

class RobotSimulator {
public:
    // Starts the simulator and waits until its node and control socket answer.
    explicit RobotSimulator(const SimSettings& settings = {});
    // Stops it (SIGTERM, then SIGKILL) and removes its private folder.
    ~RobotSimulator();
    RobotSimulator(const RobotSimulator&) = delete;
    RobotSimulator& operator=(const RobotSimulator&) = delete;

    // True while the process runs. StartError says why it did not start.
    bool Running();
    const std::string& StartError() const { return startError_; }

    // --- control socket -----------------------------------------------------------------------
    // Sends one line; returns the reply line, or "" when the simulator does not answer.
    std::string Control(const std::string& line);
    bool Fault(const std::string& name, bool on);  // "short-write", "silent", "link-lost", ...
    bool SetState(const std::string& state);
    bool SetStatus(const std::string& bytes);  // "00 01 41 00", or "off"
    bool ClearLog();
    std::vector<SimCommand> Log();
    std::vector<std::string> LoggedBytes();  // only the bytes of each logged report
    SimState State();

    // --- process ------------------------------------------------------------------------------
    // SIGKILL: the robot vanishes mid-run; its node stays behind as a stale socket.
    void Kill();
    // SIGTERM and wait: the simulator removes its node. Returns its exit status (-1 if killed).
    int Stop();
    pid_t Pid() const { return pid_; }

    // Everything it printed so far (stdout and stderr).
    std::string Output() const;

    std::string InterfacePath() const { return interfacePath_; }
    std::string NodePath() const { return interfacePath_ + "/ZORAZ"; }
    std::string ControlPath() const { return folder_ + "/control"; }

private:
    bool ConnectControl();
    int WaitExit(int timeoutMs);

    std::string folder_;
    std::string interfacePath_;
    std::string startError_;
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    int control_ = -1;
};

}  // namespace zoraz::test
