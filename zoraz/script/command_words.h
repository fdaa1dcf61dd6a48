// Splitting one script command line into its words, the first step of interpreting it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zoraz::script {

// A command line holds at most this many words; the interpreter keeps no more.
inline constexpr size_t kMaxCommandWords = 20;

// The words of one command line. Words that are not present read as empty strings, so a
// grammar can look one word ahead without counting.
struct CommandWords {
    // Lowercase words: what the grammar compares.
    std::array<std::string, kMaxCommandWords> words;
    // The same words as typed. Quoted file names are taken from here, so that a file whose name
    // has capitals can still be found on a case-sensitive file system.
    std::array<std::string, kMaxCommandWords> asTyped;
    // How many words were found (at most kMaxCommandWords).
    size_t count = 0;
    // True when the line had more words than kMaxCommandWords.
    bool overflow = false;

    const std::string& operator[](size_t i) const
    {
        static const std::string empty;
        return i < kMaxCommandWords ? words[i] : empty;
    }
};

// Trims spaces at both ends and splits the line at spaces and semicolons: the text before the
// earlier separator is the next word (empty when the line continues with a separator), and
// spaces after that separator are skipped. Words are compared in lowercase (ASCII).
CommandWords SplitCommandLine(std::string_view line);

// Lowercases ASCII letters only; other bytes pass unchanged.
std::string ToLowerAscii(std::string_view text);

// The text without spaces at either end.
std::string_view TrimSpaces(std::string_view text);

}  // namespace zoraz::script
