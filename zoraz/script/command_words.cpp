// Splitting one script command line into its words.
#include "zoraz/script/command_words.h"

#include <algorithm>

namespace zoraz::script {

// Only 'A' to 'Z' are changed. Any other byte, including non-ASCII ones, fails the range test and
// is copied as it is.
std::string ToLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view TrimSpaces(std::string_view text)
{
    // Only the space character is trimmed, so tabs stay part of the words.
    const size_t first = text.find_first_not_of(' ');
    // An empty or all-space line gives an empty view, so SplitCommandLine finds no words.
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

CommandWords SplitCommandLine(std::string_view line)
{
    CommandWords result;
    std::string_view rest = TrimSpaces(line);
    while (!rest.empty()) {
        // npos means no separator remains, so substr takes the rest of the line as the last word.
        const size_t separator = rest.find_first_of(" ;");
        const std::string_view word = rest.substr(0, separator);
        // Checked before storing: overflow is set only when a 21st word really exists, and the
        // first 20 stay stored.
        if (result.count == kMaxCommandWords) {
            result.overflow = true;
            break;
        }
        result.asTyped[result.count] = std::string(word);
        result.words[result.count] = ToLowerAscii(word);
        ++result.count;
        if (separator == std::string_view::npos)
            break;
        rest = rest.substr(separator + 1);
        // Skips spaces after the separator; min guards the npos case. "a ;b" gives "a", then ""
        // (the ';' right after the space), then "b".
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    }
    return result;
}

}  // namespace zoraz::script
