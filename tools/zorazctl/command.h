// The shape of one zorazctl subcommand and the helpers every subcommand shares for its
// arguments and messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorazctl {

// Runs a subcommand with the arguments after its name; returns the exit status.
using CommandMain = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* summary;  // one line for the overview
    CommandMain run;
};

// True when the arguments ask for help ("--help" or "-h" before a "--").
bool WantsHelp(const std::vector<std::string>& args);

// Prints `text` to standard output; returns kExitOk.
int PrintHelp(const char* text);

// Prints "zorazctl COMMAND: message" and a pointer to the command's help to standard error;
// returns kExitUsage.
int UsageError(std::string_view command, const std::string& message);

// Prints "zorazctl: message" to standard error; returns `code`.
int Fail(int code, const std::string& message);

// Parses a non-negative number of seconds ("30", "2.5") into milliseconds, at most a day.
bool ParseSeconds(std::string_view text, int* milliseconds);

}  // namespace zorazctl
