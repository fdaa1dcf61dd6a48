// ScriptInterpreter: the script language's grammar, as tables of words and the calls they make.
#include "zoraz/script/script_interpreter.h"

#include <span>
#include <string>

namespace zoraz::script {
namespace {

using DeviceCall = void (*)(IZorazDevice*);

// Commands of one fixed argument: the command word, the argument word and the call it makes.
struct FixedCommand {
    std::string_view command;
    std::string_view argument;
    DeviceCall call;
};

constexpr FixedCommand kFixedCommands[] = {
    {"mode", "remote", [](IZorazDevice* d) { d->SetMode(ZORAZ_MODE_REMOTE); }},
    {"mode", "monitor", [](IZorazDevice* d) { d->SetMode(ZORAZ_MODE_MONITOR); }},
    {"mode", "auto", [](IZorazDevice* d) { d->SetMode(ZORAZ_MODE_AUTO); }},
    {"mode", "sentry", [](IZorazDevice* d) { d->SetMode(ZORAZ_MODE_SENTRY); }},
    {"mode", "greet", [](IZorazDevice* d) { d->SetMode(ZORAZ_MODE_GREET); }},
    {"light", "change", [](IZorazDevice* d) { d->ChangeLight(); }},
    {"speaker", "on", [](IZorazDevice* d) { d->SetSpeaker(ZORAZ_SPEAKER_ON); }},
    {"speaker", "off", [](IZorazDevice* d) { d->SetSpeaker(ZORAZ_SPEAKER_OFF); }},
    {"video", "on", [](IZorazDevice* d) { d->SetVideo(1); }},
    {"video", "off", [](IZorazDevice* d) { d->SetVideo(0); }},
    {"arms", "lock", [](IZorazDevice* d) { d->SetArmLock(1); }},
    {"arms", "unlock", [](IZorazDevice* d) { d->SetArmLock(0); }},
};

// Parts that "stop" (and "stop" inside "move") can name. The legs call is made apart because
// its direction depends on where the stop appears.
struct StopPart {
    std::string_view part;
    DeviceCall call;  // null for "legs"
};

constexpr StopPart kStopParts[] = {
    {"lefthand", [](IZorazDevice* d) { d->SetHand(0, 0); }},
    {"righthand", [](IZorazDevice* d) { d->SetHand(1, 0); }},
    {"leftarm", [](IZorazDevice* d) { d->MoveArm(0, ZORAZ_MOTOR_STOP); }},
    {"rightarm", [](IZorazDevice* d) { d->MoveArm(1, ZORAZ_MOTOR_STOP); }},
    {"head", [](IZorazDevice* d) { d->SetLeftRightMotor(0, 0); }},
    {"body", [](IZorazDevice* d) { d->SetForwardBackwardMotor(ZORAZ_MOTOR_STOP); }},
    {"legs", nullptr},
};

// A word and the number it stands for.
struct WordValue {
    std::string_view word;
    LONG value;
};

// Walking directions: the codes of the control panel's movement pad.
constexpr WordValue kDirections[] = {
    {"north", ZORAZ_MOVE_FORWARD},          {"northeast", ZORAZ_MOVE_FORWARD_RIGHT},
    {"east", ZORAZ_MOVE_TURN_RIGHT},        {"southeast", ZORAZ_MOVE_BACKWARD_RIGHT},
    {"south", ZORAZ_MOVE_BACKWARD},         {"southwest", ZORAZ_MOVE_BACKWARD_LEFT},
    {"west", ZORAZ_MOVE_TURN_LEFT},         {"northwest", ZORAZ_MOVE_FORWARD_LEFT},
};

// Walking speeds; no word at all (the end of the line) means slow.
constexpr WordValue kSpeeds[] = {
    {"slow", ZORAZ_SPEED_NORMAL},
    {"fast", ZORAZ_SPEED_FAST},
    {"", ZORAZ_SPEED_NORMAL},
};

// Arguments of "leftarm"/"rightarm" inside "move"; other words are skipped.
constexpr WordValue kArmActions[] = {{"up", ZORAZ_ARM_RAISE}, {"down", ZORAZ_ARM_LOWER}};
// Arguments of "head" inside "move": which way it turns.
constexpr WordValue kHeadSides[] = {{"left", 0}, {"right", 1}};
// Arguments of "body" inside "move".
constexpr WordValue kBodyActions[] = {{"forward", ZORAZ_BODY_FORWARD},
                                      {"backward", ZORAZ_BODY_BACKWARD}};

const WordValue* Find(std::span<const WordValue> table, std::string_view word)
{
    for (const WordValue& entry : table) {
        if (entry.word == word)
            return &entry;
    }
    return nullptr;
}

const StopPart* FindStopPart(std::string_view word)
{
    for (const StopPart& entry : kStopParts) {
        if (entry.part == word)
            return &entry;
    }
    return nullptr;
}

// A word whose first and last characters are both a double quote; the name is what lies between.
bool QuotedName(const std::string& word, std::string* name)
{
    if (word.size() < 2 || word.front() != '"' || word.back() != '"')
        return false;
    *name = word.substr(1, word.size() - 2);
    return true;
}

}  // namespace

LONG ScriptInterpreter::Interpret(std::string_view line)
{
    const CommandWords w = SplitCommandLine(line);
    if (w.count == 0)
        return 0;
    // A line with more words than are kept is refused whole, before anything is sent, rather
    // than silently dropping the commands at its end.
    if (w.overflow)
        return kScriptSyntaxError;

    const std::string& command = w[0];
    if (command == "use" || command == "play" || command == "playtoend")
        return Sound(w) ? 0 : kScriptSyntaxError;

    bool understood = false;
    if (command == "move") {
        understood = Move(w);
    } else if (command == "stop") {
        understood = Stop(w, 1, 0);
    } else {
        for (const FixedCommand& entry : kFixedCommands) {
            if (entry.command == command && entry.argument == w[1]) {
                entry.call(device_);
                understood = true;
                break;
            }
        }
    }
    if (!understood)
        return kScriptSyntaxError;
    return status_.readFailed ? 1 : 0;
}

// The items of "move", left to right; each call is made as soon as its item is complete. An
// empty word (from a space before a semicolon) is passed over rather than taken as the end of
// the line, so nothing written after it is silently dropped.
bool ScriptInterpreter::Move(const CommandWords& w)
{
    size_t i = 1;
    while (i < w.count) {
        const std::string& item = w[i++];
        if (item.empty()) {
            continue;
        } else if (item == "lefthand" || item == "righthand") {
            device_->SetHand(item == "lefthand" ? 0 : 1, 1);
        } else if (item == "leftarm" || item == "rightarm") {
            if (const WordValue* action = Find(kArmActions, w[i]))
                device_->MoveArm(item == "leftarm" ? 0 : 1, action->value);
            ++i;  // any other word is consumed and ignored
        } else if (item == "head") {
            const WordValue* side = Find(kHeadSides, w[i++]);
            if (side == nullptr)
                return false;
            device_->SetLeftRightMotor(side->value, 1);
        } else if (item == "body") {
            const WordValue* action = Find(kBodyActions, w[i++]);
            if (action == nullptr)
                return false;
            device_->SetForwardBackwardMotor(action->value);
        } else if (item == "legs") {
            const WordValue* direction = Find(kDirections, w[i++]);
            if (direction == nullptr)
                return false;
            const WordValue* speed = Find(kSpeeds, w[i++]);  // always consumed
            if (speed == nullptr)
                return false;
            device_->Move(direction->value, speed->value);
        } else if (item == "stop") {
            return Stop(w, i, ZORAZ_MOVE_FORWARD);
        } else {
            return false;
        }
    }
    return true;
}

// Stop calls for the parts from word `first` to the end of the line, empty words passed over.
// The walk stop carries `legsDirection`, which the robot ignores with the stop speed.
bool ScriptInterpreter::Stop(const CommandWords& w, size_t first, LONG legsDirection)
{
    for (size_t i = first; i < w.count; ++i) {
        if (w[i].empty())
            continue;
        const StopPart* part = FindStopPart(w[i]);
        if (part == nullptr)
            return false;
        if (part->call != nullptr)
            part->call(device_);
        else
            device_->Move(legsDirection, ZORAZ_SPEED_STOP);
    }
    return true;
}

// "use", "play" and "playtoend". Words after the first argument are ignored.
bool ScriptInterpreter::Sound(const CommandWords& w)
{
    const std::string& command = w[0];
    const std::string& argument = w[1];
    std::string name;
    const bool quoted = QuotedName(w.asTyped[1], &name);
    if (command == "use") {
        if (!quoted)
            return false;
        sound_.Load(name);
        return true;
    }
    const bool wait = command == "playtoend";
    if (quoted)
        sound_.PlayFile(name, wait);
    else if (argument == "sound")
        sound_.PlayLoaded(wait);
    else if (argument == "stop" && !wait)
        sound_.Stop();
    else
        return false;
    return true;
}

}  // namespace zoraz::script
