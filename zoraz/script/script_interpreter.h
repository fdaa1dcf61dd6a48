// ScriptInterpreter: turns one script command line into robot calls and sound actions.
#pragma once

#include <string_view>

#include "interfaces/device.h"
#include "zoraz/script/command_words.h"
#include "zoraz/script/sound_player.h"

namespace zoraz::script {

// What Interpret returns for a line it cannot understand.
inline constexpr LONG kScriptSyntaxError = -2;
// The message shown when a command line typed by the user has a syntax error.
inline constexpr const char* kCommandErrorMessage = "Command Error!!!";

class ScriptInterpreter {
public:
    // `device` receives the robot calls; `status` is the program's status record, which the
    // status poll keeps up to date (the interpreter only reads its read-failed flag); `sound`
    // plays the sound commands. All three must outlive the interpreter.
    ScriptInterpreter(IZorazDevice* device, const ZORAZ_STATUS& status, SoundPlayer& sound)
        : device_(device), status_(status), sound_(sound)
    {
    }

    // Interprets one command line. Returns kScriptSyntaxError for a line it cannot understand
    // (the calls for the items before the error have been made already), 0 for an empty line
    // and for sound commands, and for robot commands the status record's read-failed flag: 1
    // when the latest status read failed, else 0. The results of the robot calls themselves
    // are not looked at: script commands are sent as they come.
    LONG Interpret(std::string_view line);

private:
    bool Move(const CommandWords& w);
    bool Stop(const CommandWords& w, size_t first, LONG legsDirection);
    bool Sound(const CommandWords& w);

    IZorazDevice* device_;
    const ZORAZ_STATUS& status_;
    SoundPlayer& sound_;
};

}  // namespace zoraz::script
