// Control commands of the simulator: state, log, clear-log, fault, set-state, set-status, quit.
#include "tools/zoraz-sim/control_commands.h"

#include <sstream>

#include "tools/zoraz-sim/command_meaning.h"
#include "tools/zoraz-sim/sim_json.h"

namespace zoraz::sim {
namespace {

// Reply for an empty line and for any verb or word count that matches no command below; it names
// every verb this handler accepts.
constexpr const char* kUsage =
    "error: unknown command (state, log, clear-log, fault NAME on|off, set-state STATE, "
    "set-status XX XX XX XX|off, quit)";

// Splits on whitespace by stream extraction, so runs of blanks give no empty words: "  fault
// silent on " becomes fault, silent, on.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

}  // namespace

// Verbs match exactly and by word count, so "state x" falls through to the usage reply. `changes`
// must be non-null for fault, set-state and set-status, which push to it or hand it to the model.
ControlReply HandleControlLine(RobotModel& model, const std::string& line, int64_t nowMs, int connections,
                               std::vector<std::string>* changes)
{
    const std::vector<std::string> words = Words(line);
    if (words.empty())
        return {kUsage};
    const std::string& verb = words[0];
    if (verb == "state" && words.size() == 1)
        return {StateJson(model, connections)};
    if (verb == "log" && words.size() == 1)
        return {LogJson(model)};
    if (verb == "clear-log" && words.size() == 1) {
        model.ClearLog();
        return {"ok"};
    }
    if (verb == "quit" && words.size() == 1)
        return {"ok", true};
    if (verb == "fault") {
        // The word count is checked before the name, so "fault bogus" gets this usage error, not
        // the unknown-fault one.
        if (words.size() != 3 || (words[2] != "on" && words[2] != "off"))
            return {"error: usage: fault NAME on|off"};
        std::optional<Fault> fault = FaultFromName(words[1]);
        if (!fault)
            return {"error: unknown fault '" + words[1] +
                    "' (link-lost, silent, stuck-init, refuse-settings, short-write)"};
        model.SetFault(*fault, words[2] == "on", nowMs, changes);
        return {"ok"};
    }
    if (verb == "set-state") {
        std::optional<RobotState> state = words.size() == 2 ? StateFromName(words[1]) : std::nullopt;
        // StateFromName knows "monitor-alt", but it is refused here as in the usage text.
        if (!state || *state == RobotState::MonitorAlt)
            return {"error: usage: set-state off|standby|initialising|monitor|remote|auto|sentry|greet"};
        model.SetState(*state, nowMs, changes);
        return {"ok"};
    }
    if (verb == "set-status") {
        // Clearing the override adds no change line; forcing a status does.
        if (words.size() == 2 && words[1] == "off") {
            model.OverrideStatus(std::nullopt);
            return {"ok"};
        }
        std::optional<Report> report;
        // The four words are joined with single spaces for ParseHexBytes. Any other count leaves
        // `report` empty and gives the usage error.
        if (words.size() == 5)
            report = ParseHexBytes(words[1] + " " + words[2] + " " + words[3] + " " + words[4]);
        if (!report)
            return {"error: usage: set-status XX XX XX XX|off (four hexadecimal bytes)"};
        model.OverrideStatus(report);
        changes->push_back("status forced to " + HexBytes(*report));
        return {"ok"};
    }
    return {kUsage};
}

}  // namespace zoraz::sim
