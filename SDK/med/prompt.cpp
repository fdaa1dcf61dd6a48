// Prompt expansion for medication reminders.
#include "SDK/med/prompt.h"

namespace zoraz::med {

std::string ExpandPrompt(const std::optional<std::string>& prompt, const std::optional<std::string>& name,
                         const std::optional<std::string>& description)
{
    if (!prompt)
        return kNoPromptText;
    const std::string& p = *prompt;
    // The output budget: for example, a 20-byte prompt can expand to at most 1043 bytes.
    const size_t limit = p.size() + 1023;
    std::string out;
    auto append = [&](std::string_view text) {
        // Takes only what still fits under `limit`, so `out` never grows past it.
        out.append(text.substr(0, limit - out.size()));
    };
    for (size_t i = 0; i < p.size() && out.size() < limit; ++i) {
        if (p[i] != '$') {
            out.push_back(p[i]);
            continue;
        }
        // A trailing "$" sees '\0', takes the last branch and yields "$"; the increment below then
        // ends the loop.
        char next = i + 1 < p.size() ? p[i + 1] : '\0';
        if (next == 'n')
            append(name.value_or(""));
        else if (next == 'd')
            append(description.value_or(""));
        else
            out.push_back('$');
        ++i;  // the character after "$" is used up, whatever it was
    }
    return out;
}

}  // namespace zoraz::med
