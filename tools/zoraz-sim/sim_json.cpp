// JSON text of the simulator's state and log, written by QJsonDocument.
#include "tools/zoraz-sim/sim_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tools/zoraz-sim/command_meaning.h"

namespace zoraz::sim {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// One line, as the control socket's replies are.
std::string Compact(const QJsonObject& object)
{
    // Compact output has no newlines, so a reply stays one socket line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

// robot_active, mode_code and status come from EncodeStatus, not from an override, and
// status_overridden shows when reads get other bytes. Under link-lost they read 0 while "state"
// still names the model's state.
std::string StateJson(const RobotModel& model, int connections)
{
    const Report status = model.EncodeStatus();
    const uint8_t motors = model.Motors(), hands = model.Hands();

    QJsonObject motorObject{{"byte", motors}};
    const char* motorKeys[] = {"left_arm", "right_arm", "head", "body"};
    for (int i = 0; i < 4; ++i)
        motorObject.insert(QLatin1String(motorKeys[i]), Text(MotorState(motors, i)));
    QJsonObject faults;
    for (Fault fault : kAllFaults)
        faults.insert(Text(FaultName(fault)), model.FaultOn(fault));

    // The hands byte carries the left hand in bit 0 and the right in bit 1, a set bit meaning
    // closed. The drive shows "?" when DescribeDrive gives no text.
    const QJsonObject state{
        {"state", Text(StateName(model.State()))},
        {"robot_active", (status[2] & 0x40) != 0},
        {"mode_code", status[1] & 0x0F},
        {"video_channel", model.VideoChannel()},
        {"control_channel", model.ControlChannel()},
        {"arm_lock", model.ArmLocked()},
        {"drive", Text(DescribeDrive(model.Drive()).value_or("?"))},
        {"motors", motorObject},
        {"hands", QJsonObject{{"byte", hands},
                              {"left", hands & 1 ? "closed" : "open"},
                              {"right", hands & 2 ? "closed" : "open"}}},
        {"light", model.Light()},
        {"speaker", model.Speaker()},
        {"video", model.Video()},
        {"faults", faults},
        {"pending", model.PendingCount()},
        {"status", Text(HexBytes(status))},
        {"status_overridden", model.StatusOverridden()},
        {"status_reads", static_cast<qint64>(model.StatusReads())},
        {"unanswered_reads", static_cast<qint64>(model.UnansweredReads())},
        {"connections", connections},
    };
    return Compact(state);
}

// The whole log, oldest first, up to kLogLimit entries on one line. The 64-bit counters go in as
// qint64, a type QJsonValue takes.
std::string LogJson(const RobotModel& model)
{
    QJsonArray commands;
    for (const LoggedCommand& entry : model.Log()) {
        commands.append(QJsonObject{
            {"seq", static_cast<qint64>(entry.seq)},
            {"bytes", Text(HexBytes(entry.bytes))},
            {"meaning", Text(entry.meaning)},
            {"outcome", Text(entry.outcome)},
            {"at_ms", static_cast<qint64>(entry.atMs)},
        });
    }
    return Compact(QJsonObject{{"commands", commands}});
}

}  // namespace zoraz::sim
