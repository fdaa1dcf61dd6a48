// Parsing a tool's options with QCommandLineParser, and naming the option that was wrong.
#include "tools/common/command_line.h"

#include <QRegularExpression>

namespace zoraz::tools {
namespace {

// The option's name without its dashes or value: "--timeout=5" -> "timeout".
QString BareName(const std::string& arg)
{
    // Worked example: "--timeout=5" loses its leading dashes to give "timeout=5", then is cut at
    // '=' to give "timeout"; "-x" gives "x".
    QString name = QString::fromStdString(arg);
    name.remove(QRegularExpression(QStringLiteral("^-+")));
    if (const qsizetype eq = name.indexOf(u'='); eq >= 0)
        name.truncate(eq);
    return name;
}

// The argument as typed (without its value) for an option the parser named without dashes.
std::string AsTyped(const std::vector<std::string>& args, const QString& name)
{
    // Returns the first argument before "--" that starts with a dash and has this bare name, cut
    // at '='; for example, args {"run", "-fast", "a.rbt"} and name "fast" give "-fast". A lone "-"
    // is skipped by the size check.
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        if (arg.size() > 1 && arg[0] == '-' && BareName(arg) == name)
            return arg.substr(0, arg.find('='));
    }
    // With no matching argument, the name is rebuilt: one dash for a single letter, two for longer
    // names.
    return (name.size() == 1 ? "-" : "--") + name.toStdString();
}

}  // namespace

std::string CommandLineError::Message() const
{
    switch (kind) {
    case Kind::None: return {};
    case Kind::UnknownOption: return "unknown option '" + option + "'";
    case Kind::MissingValue: return option + " needs a value";
    }
    // Reached only for a kind value outside the three enumerators.
    return {};
}

void PrepareParser(QCommandLineParser& parser)
{
    // In this mode "-fast" is the single option "fast" rather than -f -a -s -t, so AsTyped can
    // find it as typed.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringLiteral("version")));
}

CommandLineError ParseCommandLine(QCommandLineParser& parser, const std::vector<std::string>& args)
{
    // QCommandLineParser::parse takes the first element as the program name, so a placeholder goes
    // first and every real argument is parsed.
    QStringList list{QStringLiteral("program")};
    for (const std::string& arg : args)
        list << QString::fromStdString(arg);
    if (parser.parse(list))
        return {};
    // Only the first unknown option is reported, even if there are several.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return {CommandLineError::Kind::UnknownOption, AsTyped(args, unknown.front())};
    // The only other refusal: "Missing value after '--timeout'.", an option given last.
    const QRegularExpressionMatch quoted =
        QRegularExpression(QStringLiteral("'([^']*)'")).match(parser.errorText());
    // The quoted text is the option as the parser printed it, dashes included; with no quote, the
    // last argument is used, or an empty name when there are none.
    return {CommandLineError::Kind::MissingValue,
            quoted.hasMatch() ? quoted.captured(1).toStdString() : args.empty() ? std::string() : args.back()};
}

std::string OptionValue(const QCommandLineParser& parser, const char* name)
{
    // Empty when the option was not given; QCommandLineParser gives the last value when it was
    // given more than once.
    return parser.value(QString::fromUtf8(name)).toStdString();
}

std::vector<std::string> OptionValues(const QCommandLineParser& parser, const char* name)
{
    std::vector<std::string> out;
    for (const QString& value : parser.values(QString::fromUtf8(name)))
        out.push_back(value.toStdString());
    return out;
}

std::vector<std::string> PositionalArguments(const QCommandLineParser& parser)
{
    std::vector<std::string> out;
    for (const QString& arg : parser.positionalArguments())
        out.push_back(arg.toStdString());
    return out;
}

std::string VersionLine(const char* tool) { return std::string(tool) + " " + ZORAZ_VERSION; }

}  // namespace zoraz::tools
