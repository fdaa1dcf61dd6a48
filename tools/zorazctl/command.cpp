// Parsing a subcommand's options, and the message helpers shared by zorazctl's subcommands.
#include "tools/zorazctl/command.h"

#include <cstdio>
#include <map>

#include "tools/common/command_line.h"
#include "tools/zorazctl/exit_codes.h"

namespace zorazctl {

// Scans the options in the order they were given on the line.
bool Arguments::Has(std::string_view option) const
{
    for (const auto& [name, value] : values_)
        if (name == option)
            return true;
    return false;
}

// The last occurrence wins, and an option that is absent gives an empty string, so callers check
// Has to tell absent from empty.
std::string Arguments::Value(std::string_view option) const
{
    std::string found;
    for (const auto& [name, value] : values_)
        if (name == option)
            found = value;
    return found;
}

// Builds a parser from the command's option table, handles help, version and errors, then runs the
// command with the options in order and its positional arguments.
int RunCommand(const Command& command, const std::vector<std::string>& args)
{
    QCommandLineParser parser;
    zoraz::tools::PrepareParser(parser);
    for (const Option& option : command.options) {
        // An option with a valueName takes a value; one without is a plain flag.
        QCommandLineOption parsed(QString::fromUtf8(option.name));
        if (option.valueName)
            parsed.setValueName(QString::fromUtf8(option.valueName));
        parser.addOption(parsed);
    }
    const zoraz::tools::CommandLineError error = zoraz::tools::ParseCommandLine(parser, args);
    // Help wins over everything else on the line, as a person asking for it expects.
    if (parser.isSet(QStringLiteral("help")))
        return PrintHelp(command.help);
    // The version line is printed through PrintHelp, so it too exits with kExitOk.
    if (parser.isSet(QStringLiteral("version")))
        return PrintHelp((VersionLine() + "\n").c_str());
    // A missing value gets the option's own message when it has one; otherwise the general message
    // below is used.
    if (error.kind == zoraz::tools::CommandLineError::Kind::MissingValue) {
        for (const Option& option : command.options)
            if (option.missing && error.option == std::string("--") + option.name)
                return UsageError(command.name, option.missing);
    }
    if (error)
        return UsageError(command.name, error.Message());

    // optionNames() lists the options as they came, one entry per occurrence; the k-th
    // occurrence of an option with a value has the k-th of its values.
    Arguments parsed;
    std::map<QString, qsizetype> seen;
    // For "--count 3 --count 5" this gives two entries: the first takes values[0] = "3" and the
    // second values[1] = "5". A flag has no values, so its entry holds an empty string.
    for (const QString& name : parser.optionNames()) {
        const QStringList values = parser.values(name);
        const qsizetype k = seen[name]++;
        parsed.values_.emplace_back(name.toStdString(), k < values.size() ? values[k].toStdString() : std::string());
    }
    parsed.positional_ = zoraz::tools::PositionalArguments(parser);
    return command.run(parsed);
}

std::string VersionLine() { return zoraz::tools::VersionLine("zorazctl"); }

// Prints the text unchanged and returns kExitOk.
int PrintHelp(const char* text)
{
    std::fputs(text, stdout);
    return kExitOk;
}

// Prints the message and a pointer to the command's help on stderr, and returns kExitUsage.
int UsageError(std::string_view command, const std::string& message)
{
    std::fprintf(stderr, "zorazctl %.*s: %s\nTry 'zorazctl %.*s --help'.\n",
                 static_cast<int>(command.size()), command.data(), message.c_str(),
                 static_cast<int>(command.size()), command.data());
    return kExitUsage;
}

// Prints the message on stderr and returns the code unchanged, so callers can write return
// Fail(...).
int Fail(int code, const std::string& message)
{
    std::fprintf(stderr, "zorazctl: %s\n", message.c_str());
    return code;
}

// Accepts digits, optionally followed by a point and more digits, and nothing else. Only three
// fraction digits count, so the result is cut to whole milliseconds: "1.25" gives 1000 + 200 + 50
// = 1250 and "1.2345" gives 1234. "1." gives 1000, while ".5" and "" are refused. Anything over
// one day (86400000 ms) is refused, so the result always fits in an int.
bool ParseSeconds(std::string_view text, int* milliseconds)
{
    constexpr long long kDayMs = 24LL * 3600 * 1000;
    long long whole = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + (text[i] - '0');
        // Stopping as soon as whole passes a day keeps a long run of digits from overflowing.
        if (whole * 1000 > kDayMs)
            return false;
    }
    if (i == 0)
        return false;
    long long fraction = 0;
    if (i < text.size() && text[i] == '.') {
        long long scale = 100;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            fraction += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    if (i != text.size())
        return false;
    const long long total = whole * 1000 + fraction;
    // The whole part alone may be exactly one day, so the total is checked again: "86400.5" passes
    // the loop but gives 86400500 and is refused.
    if (total > kDayMs)
        return false;
    *milliseconds = static_cast<int>(total);
    return true;
}

}  // namespace zorazctl
