// JSON text of the simulator's state and log.
#include "tools/zoraz-sim/sim_json.h"

#include <cstdio>

#include "tools/zoraz-sim/command_meaning.h"

namespace zoraz::sim {
namespace {

const char* Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string StateJson(const RobotModel& model, int connections)
{
    const Report status = model.EncodeStatus();
    const uint8_t motors = model.Motors(), hands = model.Hands();
    std::string json = "{";
    json += "\"state\":" + JsonString(StateName(model.State()));
    json += ",\"robot_active\":" + std::string(Bool((status[2] & 0x40) != 0));
    json += ",\"mode_code\":" + std::to_string(status[1] & 0x0F);
    json += ",\"video_channel\":" + std::to_string(model.VideoChannel());
    json += ",\"control_channel\":" + std::to_string(model.ControlChannel());
    json += ",\"arm_lock\":" + std::string(Bool(model.ArmLocked()));
    json += ",\"drive\":" + JsonString(DescribeDrive(model.Drive()).value_or("?"));
    json += ",\"motors\":{\"byte\":" + std::to_string(motors);
    const char* motorKeys[] = {"left_arm", "right_arm", "head", "body"};
    for (int i = 0; i < 4; ++i)
        json += std::string(",\"") + motorKeys[i] + "\":" + JsonString(MotorState(motors, i));
    json += "}";
    json += ",\"hands\":{\"byte\":" + std::to_string(hands) + ",\"left\":" + JsonString(hands & 1 ? "closed" : "open") +
            ",\"right\":" + JsonString(hands & 2 ? "closed" : "open") + "}";
    json += ",\"light\":" + std::to_string(model.Light());
    json += ",\"speaker\":" + std::to_string(model.Speaker());
    json += ",\"video\":" + std::string(Bool(model.Video()));
    json += ",\"faults\":{";
    bool first = true;
    for (Fault fault : kAllFaults) {
        json += std::string(first ? "" : ",") + "\"" + FaultName(fault) + "\":" + Bool(model.FaultOn(fault));
        first = false;
    }
    json += "}";
    json += ",\"pending\":" + std::to_string(model.PendingCount());
    json += ",\"status\":" + JsonString(HexBytes(status));
    json += ",\"status_overridden\":" + std::string(Bool(model.StatusOverridden()));
    json += ",\"status_reads\":" + std::to_string(model.StatusReads());
    json += ",\"unanswered_reads\":" + std::to_string(model.UnansweredReads());
    json += ",\"connections\":" + std::to_string(connections);
    return json + "}";
}

std::string LogJson(const RobotModel& model)
{
    std::string json = "{\"commands\":[";
    bool first = true;
    for (const LoggedCommand& entry : model.Log()) {
        json += first ? "{" : ",{";
        first = false;
        json += "\"seq\":" + std::to_string(entry.seq);
        json += ",\"bytes\":" + JsonString(HexBytes(entry.bytes));
        json += ",\"meaning\":" + JsonString(entry.meaning);
        json += ",\"outcome\":" + JsonString(entry.outcome);
        json += ",\"at_ms\":" + std::to_string(entry.atMs);
        json += "}";
    }
    return json + "]}";
}

}  // namespace zoraz::sim
