// Prompt expansion: placeholders, stray dollars, missing texts and the length limit.
#include <gtest/gtest.h>

#include "SDK/med/prompt.h"

using zoraz::med::ExpandPrompt;

// $n and $d take the name and the description, and "$$" gives one dollar. A dollar before any
// other character drops that character, and a lone trailing dollar stays.
TEST(Prompt, Expansion)
{
    struct Case {
        std::optional<std::string> prompt;
        std::optional<std::string> name;
        std::optional<std::string> description;
        std::string expected;
    } cases[] = {
        {"Take $n: $d", "Aspirin", "one tablet", "Take Aspirin: one tablet"},
        {"$n and $n", "A", "", "A and A"},
        {"Costs $5 now", "A", "B", "Costs $ now"},  // the digit is lost
        {"Ends with $", "A", "B", "Ends with $"},
        {"$$n", "A", "B", "$n"},                    // "$$" gives "$", then a plain "n"
        {"Missing $n$d.", std::nullopt, std::nullopt, "Missing ."},
        {"", "A", "B", ""},
        {std::nullopt, "A", "B", "Time to take your medication!"},
    };
    // The message shows the prompt, or "(none)" when it is missing, so failing cases can be told
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPrompt(c.prompt, c.name, c.description), c.expected) << c.prompt.value_or("(none)");
}

// Output stops 1023 characters past the prompt's length. Three 700-character names would give
// 2100, but "$n$n$n" is 6 long, so the output is 1029. "ab$n" with a 2000-character name gives 4 +
// 1023.
TEST(Prompt, ExpansionStopsAtPromptLengthPlus1023)
{
    std::string name(700, 'n');
    std::string out = ExpandPrompt("$n$n$n", name, "");
    EXPECT_EQ(out.size(), 6u + 1023u);
    EXPECT_EQ(ExpandPrompt("ab$n", std::string(2000, 'x'), "").size(), 4u + 1023u);
}
