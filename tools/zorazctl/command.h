// The shape of one zorazctl subcommand and the helpers every subcommand shares for its
// arguments and messages.
//
// A subcommand is one cmd_*.cpp file (built by the glob in CMakeLists.txt) that defines a
// Command, and one row in main.cpp's table:
//
//   namespace {
//   constexpr const char* kHelp = "Usage: zorazctl say [--timeout SECONDS] TEXT\n...";
//   constexpr Option kOptions[] = {
//       {"timeout", "SECONDS", "--timeout needs a number of seconds"},
//   };
//   }  // namespace
//
//   int RunSay(const Arguments& args) { ... args.Value("timeout") ... args.Positional() ... }
//
//   extern const Command kSayCommand;
//   const Command kSayCommand{"say", "speak a text ...", kHelp, kOptions, RunSay};
//
// RunCommand parses the arguments with QCommandLineParser ("--timeout 5" and "--timeout=5",
// "--" ending the options), answers -h/--help with the command's help text and --version with
// the version, and refuses an unknown option or a missing value by name with exit status 64
// before the command runs. What a value means (a number of seconds, a file) the command checks
// itself, and so do its positional arguments.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorazctl {

// One option of a subcommand.
struct Option {
    const char* name;       // "timeout", given as --timeout
    const char* valueName;  // "SECONDS"; nullptr for an option without a value
    const char* missing;    // the usage error when the value is missing (nullptr: "--NAME needs a value")
};

struct Command;

// What a subcommand was given, once its options are parsed.
class Arguments {
public:
    // True when the option was given.
    bool Has(std::string_view option) const;
    // The option's value (the last one when it was given more than once); "" when not given.
    std::string Value(std::string_view option) const;
    // The arguments that are not options, in order.
    const std::vector<std::string>& Positional() const { return positional_; }
    // Every option given, with its value ("" for an option without one), in the order given.
    const std::vector<std::pair<std::string, std::string>>& InOrder() const { return values_; }

private:
    friend int RunCommand(const Command& command, const std::vector<std::string>& args);
    std::vector<std::pair<std::string, std::string>> values_;
    std::vector<std::string> positional_;
};

// Runs a subcommand with its parsed arguments; returns the exit status.
using CommandMain = int (*)(const Arguments& args);

struct Command {
    const char* name;
    const char* summary;  // one line for the overview
    const char* help;     // what `zorazctl NAME --help` prints
    std::span<const Option> options;
    CommandMain run;
};

// Parses `args` (the arguments after the command's name) and runs the command; returns the
// exit status.
int RunCommand(const Command& command, const std::vector<std::string>& args);

// The version line, "zorazctl 1.0.0".
std::string VersionLine();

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
