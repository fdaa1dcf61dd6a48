// Building the file pattern and filling it in.
#include "SDK/TimeLapse/file_pattern.h"

#include "platform/imaging/encoders.h"

namespace zoraz::timelapse {
namespace {

// A template is read up to this many characters, as far as it was ever stored.
constexpr size_t kTemplateLimit = 260;

}  // namespace

// Turns the user's file template into a printf-like pattern, then fills that pattern in for each
// picture. PatternExtension supplies what $2 becomes, and BuildFilePattern rewrites the template
// once. FormatFileName and PicturePath expand only %d and %% themselves, without calling a format
// function.
std::string PatternExtension(bool useCompressor, REFCLSID encoder)
{
    if (!useCompressor)
        return "bmp";
    const zoraz::imaging::ImageEncoder* found = zoraz::imaging::FindEncoder(encoder);
    if (found == nullptr)
        return {};
    // The extension is cut to kMaxExtension (15) characters.
    return zoraz::imaging::FirstExtension(*found).substr(0, kMaxExtension);
}

std::string BuildFilePattern(std::string_view fileTemplate, std::string_view extension)
{
    std::string pattern;
    // Characters past kTemplateLimit (260) are ignored.
    fileTemplate = fileTemplate.substr(0, std::min(fileTemplate.size(), kTemplateLimit));
    for (size_t i = 0; i < fileTemplate.size(); ++i) {
        char c = fileTemplate[i];
        char next = i + 1 < fileTemplate.size() ? fileTemplate[i + 1] : '\0';
        // "$$" is copied whole and its second "$" is skipped, so "a$$1" stays "a$$1" and its "1"
        // is never read as a placeholder.
        if (c == '$' && next == '$') {
            pattern += "$$";
            ++i;
        } else if (c == '$' && next == '1') {
            pattern += "%d";
            ++i;
        } else if (c == '$' && next == '2') {
            pattern += extension;
            ++i;
        } else if (c == '%') {
            pattern += "%%";
        } else {
            pattern += c;
        }
    }
    return pattern;
}

std::string FormatFileName(std::string_view pattern, LONG series)
{
    std::string name;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A "%" followed by anything other than d or % is copied unchanged, so "%x" stays "%x".
        if (pattern[i] == '%' && next == 'd') {
            name += std::to_string(series);
            ++i;
        } else if (pattern[i] == '%' && next == '%') {
            name += '%';
            ++i;
        } else {
            name += pattern[i];
        }
    }
    return name;
}

std::string PicturePath(std::string_view folder, std::string_view pattern, LONG series)
{
    std::string path(folder);
    // A slash is added only between a non-empty folder and the name; an empty folder gives the
    // bare file name.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + FormatFileName(pattern, series);
}

}  // namespace zoraz::timelapse
