// What every command-line tool of the tree does the same way with its options: parse them with
// QCommandLineParser ("--name value", "--name=value", "--" ending the options, -h and --help,
// --version), and name the option a person typed when it is wrong.
#pragma once

#include <QCommandLineParser>
#include <string>
#include <vector>

namespace zoraz::tools {

// Why a command line was refused, with the option as it was typed ("--fast", "-x").
struct CommandLineError {
    enum class Kind { None, UnknownOption, MissingValue };
    Kind kind = Kind::None;
    std::string option;

    explicit operator bool() const { return kind != Kind::None; }
    // "unknown option '--fast'" or "--timeout needs a value".
    std::string Message() const;
};

// A parser that reads "-name" as one option (so "-fast" is reported as itself, not as four
// letters), with -h/--help and --version added.
void PrepareParser(QCommandLineParser& parser);

// Parses `args` (the arguments after the program's or subcommand's name).
CommandLineError ParseCommandLine(QCommandLineParser& parser, const std::vector<std::string>& args);

// Helpers over the parsed values, as std::string.
std::string OptionValue(const QCommandLineParser& parser, const char* name);
std::vector<std::string> OptionValues(const QCommandLineParser& parser, const char* name);
std::vector<std::string> PositionalArguments(const QCommandLineParser& parser);

// "TOOL 1.0.0": what --version prints.
std::string VersionLine(const char* tool);

}  // namespace zoraz::tools
