// The simulated robot's model on its own, with explicit times: its status reads back through
// the link's decoding as its state, power-on and confirmation timing, where motion is taken,
// faults, and the meanings it prints.
#include <gtest/gtest.h>

#include "SDK/Control/protocol.h"
#include "tools/zoraz-sim/command_meaning.h"
#include "tools/zoraz-sim/control_commands.h"
#include "tools/zoraz-sim/robot_model.h"

namespace {

using zoraz::sim::Fault;
using zoraz::sim::LoggedCommand;
using zoraz::sim::Report;
using zoraz::sim::RobotModel;
using zoraz::sim::RobotState;

// Runs the model's encoded status through zoraz::control::DecodeStatus, the decoder the link
// itself uses, so these checks see the status as a client would; a field the decoder does not set
// stays 0 from the value-initialised struct.
ZORAZ_STATUS Decode(const RobotModel& model)
{
    ZORAZ_STATUS status{};
    zoraz::control::DecodeStatus(model.EncodeStatus(), &status);
    return status;
}

// Sends one report at `now` and returns what the robot made of it.
std::string Send(RobotModel& model, Report report, int64_t now = 0, uint8_t* taken = nullptr)
{
    // The local sink lets callers pass nullptr for `taken`; only a caller that supplies its own
    // pointer, as the Faults test does, sees what the model writes there.
    uint8_t took = 0;
    LoggedCommand entry;
    std::vector<std::string> changes;
    // ReceiveCommand's boolean result and the change list are dropped; only the log entry's
    // outcome text comes back, such as "done", "ignored" or "invalid".
    model.ReceiveCommand(report, now, taken ? taken : &took, &entry, &changes);
    return entry.outcome;
}

TEST(SimModel, StatusDecodesToTheStateThroughTheLinksDecoding)
{
    // Each case pairs a state with the mode number the decoder must give for it; MonitorAlt
    // decodes to 4, the same number as Monitor.
    struct Case {
        RobotState state;
        LONG mode;
    };
    const Case cases[] = {
        {RobotState::Off, 0},    {RobotState::Standby, 2}, {RobotState::Initialising, 1}, {RobotState::Monitor, 4},
        {RobotState::Remote, 3}, {RobotState::Auto, 5},    {RobotState::Sentry, 7},       {RobotState::Greet, 6},
        {RobotState::MonitorAlt, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zoraz::sim::StateName(c.state));
        // A fresh model per state with zero timing, so the settings sent below show in the status
        // at once, with no Tick.
        RobotModel model({0, 0}, RobotState::Standby);
        std::vector<std::string> changes;
        model.SetState(c.state, 0, &changes);
        // These three reports carry the meanings DescribeCommand prints as video channel 1,
        // control channel 2 and arm lock on; an Off robot answers "ignored" to each, so the Off
        // case does not check those fields below.
        EXPECT_EQ(Send(model, {0x14, 1, 0, 0}), c.state == RobotState::Off ? "ignored" : "done");
        EXPECT_EQ(Send(model, {0x16, 3, 0, 0}), c.state == RobotState::Off ? "ignored" : "done");
        EXPECT_EQ(Send(model, {0x10, 0, 0, 0}), c.state == RobotState::Off ? "ignored" : "done");
        const ZORAZ_STATUS status = Decode(model);
        EXPECT_EQ(LONG{status.mode}, c.mode);
        EXPECT_EQ(status.robotActive, c.state == RobotState::Off ? 0 : 1);
        if (c.state != RobotState::Off) {
            EXPECT_EQ(LONG{status.videoChannel}, 1);
            EXPECT_EQ(LONG{status.controlChannel}, 2);
            EXPECT_EQ(status.armLocked, 1);
        } else {
            EXPECT_EQ(LONG{status.controlChannel}, 0);  // still reported while the robot is off
        }
    }
}

TEST(SimModel, PowerOnInitialisesForInitMsThenMonitor)
{
    // Power-on at 5000 with an initialising time of 1000 gives the 6000 deadline checked below;
    // the 200 is the confirmation delay, which power commands do not wait for.
    RobotModel model({1000, 200}, RobotState::Standby);
    std::vector<std::string> changes;
    EXPECT_EQ(Send(model, {0x90, 1, 0, 0}, 5000), "done");
    EXPECT_EQ(LONG{Decode(model).mode}, ZORAZ_MODE_INITIALIZING);
    EXPECT_EQ(model.NextDeadline(), 6000);
    EXPECT_EQ(Send(model, {0x90, 1, 0, 0}, 5900), "done");  // does not restart it
    model.Tick(5999, &changes);
    EXPECT_EQ(LONG{Decode(model).mode}, ZORAZ_MODE_INITIALIZING);
    // At exactly 6000 it moves on. A restart by the power-on at 5900 would have pushed the
    // deadline to 6900 and kept it initialising here.
    model.Tick(6000, &changes);
    EXPECT_EQ(LONG{Decode(model).mode}, ZORAZ_MODE_MONITOR);
    // `changes` collects across both ticks, so the 5999 tick recorded nothing.
    EXPECT_EQ(changes, std::vector<std::string>{"state: initialising -> monitor"});
    EXPECT_EQ(Send(model, {0x90, 0, 0, 0}, 7000), "done");
    EXPECT_EQ(LONG{Decode(model).mode}, ZORAZ_MODE_STANDBY);
}

TEST(SimModel, ConfirmedSettingsShowAfterTheDelay)
{
    // With a 200 ms confirmation delay, the mode sent at 100 shows from 300 and the video channel
    // sent at 150 shows from 350.
    RobotModel model({0, 200}, RobotState::Monitor);
    std::vector<std::string> changes;
    Send(model, {0x01, 0x01, 0, 0}, 100);  // Remote
    Send(model, {0x14, 0x01, 0, 0}, 150);  // video channel 1
    model.Tick(299, &changes);
    EXPECT_EQ(LONG{Decode(model).mode}, ZORAZ_MODE_MONITOR);
    model.Tick(300, &changes);
    EXPECT_EQ(LONG{Decode(model).mode}, ZORAZ_MODE_REMOTE);
    // At 300 only the mode has confirmed; the video channel, sent 50 ms later, still reads 0.
    EXPECT_EQ(LONG{Decode(model).videoChannel}, 0);
    EXPECT_EQ(model.NextDeadline(), 350);
    model.Tick(350, &changes);
    EXPECT_EQ(LONG{Decode(model).videoChannel}, 1);
    EXPECT_EQ(model.NextDeadline(), std::nullopt);
}

TEST(SimModel, MotionOnlyWhileTheRobotIsOn)
{
    RobotModel model({0, 0}, RobotState::Standby);
    // In Standby, motion reports are "ignored" rather than "invalid", and Drive stays at 0xF0,
    // which DescribeCommand prints as "Stop moving".
    EXPECT_EQ(Send(model, {0x03, 0x00, 0, 0}), "ignored");
    EXPECT_EQ(Send(model, {0x04, 0x03, 0, 0}), "ignored");
    EXPECT_EQ(model.Drive(), 0xF0);
    Send(model, {0x01, 0x01, 0, 0});  // a mode command wakes it
    // With no confirmation delay, the mode command above has already put the robot in a state that
    // takes motion.
    EXPECT_EQ(Send(model, {0x03, 0x12, 0, 0}), "done");
    EXPECT_EQ(Send(model, {0x04, 0x03, 0, 0}), "done");
    EXPECT_EQ(Send(model, {0x05, 0x02, 0, 0}), "done");
    EXPECT_EQ(Send(model, {0x11, 0x00, 0, 0}), "done");
    EXPECT_EQ(Send(model, {0x15, 0x30, 0, 0}), "done");
    EXPECT_EQ(Send(model, {0x13, 0x00, 0, 0}), "done");
    EXPECT_EQ(model.Drive(), 0x12);
    EXPECT_EQ(model.Motors(), 0x03);
    EXPECT_EQ(model.Hands(), 0x02);
    // One light report reads back as 1, and speaker value 0x30 reads back as setting 3, matching
    // "Speaker setting 3" below.
    EXPECT_EQ(model.Light(), 1);
    EXPECT_EQ(model.Speaker(), 3);
    EXPECT_TRUE(model.Video());
    // Powering down stops walking and motors.
    Send(model, {0x90, 0x00, 0, 0});
    EXPECT_EQ(model.Drive(), 0xF0);
    EXPECT_EQ(model.Motors(), 0);
    // Values without a meaning change nothing.
    RobotModel on({0, 0}, RobotState::Remote);
    // Each report is an unknown command code or a value its command has no meaning for; a robot
    // that is on answers "invalid" to these, where an off one answers "ignored".
    for (Report bad : {Report{0x03, 0x08, 0, 0}, Report{0x03, 0x25, 0, 0}, Report{0x05, 0x04, 0, 0},
                       Report{0x15, 0x31, 0, 0}, Report{0x16, 0x00, 0, 0}, Report{0x01, 0x06, 0, 0},
                       Report{0x90, 0x02, 0, 0}, Report{0x42, 0x00, 0, 0}})
        EXPECT_EQ(Send(on, bad), "invalid") << zoraz::sim::HexBytes(bad);
    EXPECT_EQ(on.State(), RobotState::Remote);
    EXPECT_EQ(on.Drive(), 0xF0);
}

TEST(SimModel, Faults)
{
    RobotModel model({0, 0}, RobotState::Remote);
    std::vector<std::string> changes;
    uint8_t taken = 0;

    // Under ShortWrite the model writes 2 to `taken`, answers "short" and leaves the drive
    // untouched.
    model.SetFault(Fault::ShortWrite, true, 0, &changes);
    EXPECT_EQ(Send(model, {0x03, 0x00, 0, 0}, 0, &taken), "short");
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(model.Drive(), 0xF0);
    model.SetFault(Fault::ShortWrite, false, 0, &changes);

    model.SetFault(Fault::Silent, true, 0, &changes);
    LoggedCommand entry;
    // A silent robot returns false from ReceiveCommand and gives no status, and each such read
    // adds to UnansweredReads, here 1 after one read.
    EXPECT_FALSE(model.ReceiveCommand({0x03, 0x00, 0, 0}, 0, &taken, &entry, &changes));
    EXPECT_EQ(model.ReadStatus(0), std::nullopt);
    EXPECT_EQ(model.UnansweredReads(), 1u);
    model.SetFault(Fault::Silent, false, 0, &changes);

    model.SetFault(Fault::LinkLost, true, 0, &changes);
    // A lost link writes 4 to `taken`, drops the report and reads back an all-zero status.
    EXPECT_EQ(Send(model, {0x01, 0x02, 0, 0}, 0, &taken), "dropped");
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(model.ReadStatus(0), (Report{0, 0, 0, 0}));
    model.SetFault(Fault::LinkLost, false, 0, &changes);
    // The mode still reads Remote after the link is back, so the mode report dropped above had no
    // effect.
    EXPECT_EQ(LONG{Decode(model).mode}, ZORAZ_MODE_REMOTE);

    model.SetFault(Fault::RefuseSettings, true, 0, &changes);
    EXPECT_EQ(Send(model, {0x01, 0x02, 0, 0}), "refused");
    EXPECT_EQ(Send(model, {0x10, 0x00, 0, 0}), "refused");
    // Motion still runs under RefuseSettings; only the mode and arm-lock reports were refused.
    EXPECT_EQ(Send(model, {0x03, 0x01, 0, 0}), "done");  // motion is no setting
    EXPECT_EQ(model.State(), RobotState::Remote);
    model.SetFault(Fault::RefuseSettings, false, 0, &changes);

    model.SetState(RobotState::Standby, 0, &changes);
    model.SetFault(Fault::StuckInit, true, 0, &changes);
    Send(model, {0x90, 0x01, 0, 0}, 0);
    // With StuckInit on, a tick far past the zero init time leaves the robot initialising with no
    // deadline pending.
    model.Tick(100000, &changes);
    EXPECT_EQ(model.State(), RobotState::Initialising);
    EXPECT_EQ(model.NextDeadline(), std::nullopt);
    // Clearing the fault at 100000 with an init time of 0 lets the next tick at that same moment
    // finish into Monitor.
    model.SetFault(Fault::StuckInit, false, 100000, &changes);
    model.Tick(100000, &changes);
    EXPECT_EQ(model.State(), RobotState::Monitor);
}

TEST(SimModel, LogKeepsEveryReportWithItsMeaningUpToItsLimit)
{
    RobotModel model({0, 0}, RobotState::Remote);
    // Five reports past the limit. Seq numbers start at 1, so entries 1 to 5 fall out and the
    // oldest kept has seq 6.
    for (size_t i = 0; i < RobotModel::kLogLimit + 5; ++i)
        Send(model, {0x11, 0x00, 0, 0});
    EXPECT_EQ(model.Log().size(), RobotModel::kLogLimit);
    EXPECT_EQ(model.Log().front().seq, 6u);
    EXPECT_EQ(model.Log().back().meaning, "Change light");
}

TEST(SimModel, DescribesCommands)
{
    // Both 0xF0 and 0xF3 print as "Stop moving", and an unknown command code is printed in hex.
    const std::pair<Report, const char*> cases[] = {
        {{0x03, 0x00, 0, 0}, "Move forward, normal speed"},
        {{0x03, 0x17, 0, 0}, "Move backward-left, fast"},
        {{0x03, 0xF0, 0, 0}, "Stop moving"},
        {{0x03, 0xF3, 0, 0}, "Stop moving"},
        {{0x01, 0x0E, 0, 0}, "Set mode Standby"},
        {{0x01, 0x04, 0, 0}, "Set mode Sentry"},
        {{0x04, 0x37, 0, 0}, "Motors: left arm raise, right arm lower, head left, body off"},
        {{0x04, 0x50, 0, 0}, "Motors: left arm off, right arm off, head right, body backward"},
        {{0x05, 0x01, 0, 0}, "Hands: left closed, right open"},
        {{0x10, 0x00, 0, 0}, "Arm lock on"},
        {{0x13, 0x01, 0, 0}, "Video transmitter off"},
        {{0x14, 0x01, 0, 0}, "Video channel 1"},
        {{0x15, 0x01, 0, 0}, "Speaker off"},
        {{0x15, 0x30, 0, 0}, "Speaker setting 3"},
        {{0x16, 0x03, 0, 0}, "Control channel 2"},
        {{0x90, 0x01, 0, 0}, "Power on"},
        {{0x77, 0x00, 0, 0}, "Unknown command 0x77"},
    };
    for (const auto& [report, meaning] : cases)
        EXPECT_EQ(zoraz::sim::DescribeCommand(report), meaning) << zoraz::sim::HexBytes(report);
    EXPECT_EQ(zoraz::sim::HexBytes({0x03, 0xF0, 0x0A, 0}), "03 F0 0A 00");
}

TEST(SimModel, ControlCommands)
{
    RobotModel model({0, 0}, RobotState::Remote);
    std::vector<std::string> changes;
    auto reply = [&](const std::string& line) {
        return zoraz::sim::HandleControlLine(model, line, 0, 1, &changes).text;
    };
    EXPECT_EQ(reply("fault short-write on"), "ok");
    EXPECT_TRUE(model.FaultOn(Fault::ShortWrite));
    EXPECT_EQ(reply("set-state sentry"), "ok");
    EXPECT_EQ(model.State(), RobotState::Sentry);
    // set-status takes four hex bytes, and ReadStatus then returns exactly those bytes.
    EXPECT_EQ(reply("set-status 00 01 41 00"), "ok");
    EXPECT_EQ(model.ReadStatus(0), (Report{0x00, 0x01, 0x41, 0x00}));
    EXPECT_EQ(reply("set-status off"), "ok");
    EXPECT_EQ(reply("clear-log"), "ok");
    EXPECT_EQ(reply("log"), "{\"commands\":[]}");
    EXPECT_TRUE(zoraz::sim::HandleControlLine(model, "quit", 0, 1, &changes).quit);
    // Each bad line must get a reply starting with "error: ", tested by rfind at position 0;
    // "monitor-alt" is refused as a name even though the model has a MonitorAlt state.
    for (const char* bad : {"", "fault nope on", "fault silent maybe", "set-state flying", "set-state monitor-alt",
                            "set-status 00 01 41", "set-status 0x 01 41 00", "state now", "launch"})
        EXPECT_EQ(reply(bad).rfind("error: ", 0), 0u) << bad;
    EXPECT_EQ(model.State(), RobotState::Sentry);
}

}  // namespace
