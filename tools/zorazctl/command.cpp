// Argument and message helpers shared by zorazctl's subcommands.
#include "tools/zorazctl/command.h"

#include <cstdio>

#include "tools/zorazctl/exit_codes.h"

namespace zorazctl {

bool WantsHelp(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

int PrintHelp(const char* text)
{
    std::fputs(text, stdout);
    return kExitOk;
}

int UsageError(std::string_view command, const std::string& message)
{
    std::fprintf(stderr, "zorazctl %.*s: %s\nTry 'zorazctl %.*s --help'.\n",
                 static_cast<int>(command.size()), command.data(), message.c_str(),
                 static_cast<int>(command.size()), command.data());
    return kExitUsage;
}

int Fail(int code, const std::string& message)
{
    std::fprintf(stderr, "zorazctl: %s\n", message.c_str());
    return code;
}

bool ParseSeconds(std::string_view text, int* milliseconds)
{
    constexpr long long kDayMs = 24LL * 3600 * 1000;
    long long whole = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + (text[i] - '0');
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
    if (total > kDayMs)
        return false;
    *milliseconds = static_cast<int>(total);
    return true;
}

}  // namespace zorazctl
