// The medication reminder's spoken text: the prompt with its placeholders filled in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zoraz::med {

// Said when there is no prompt at all.
inline constexpr const char* kNoPromptText = "Time to take your medication!";
// The prompt of a new installation.
inline constexpr const char* kDefaultPrompt = "Time to take your medicine!";
// The longest prompt kept from the settings: the registry value is read into 1024 bytes.
inline constexpr size_t kMaxPromptBytes = 1023;

// Copies `prompt` character by character: "$n" becomes the pill's name, "$d" its description
// (a missing text counts as empty), and a "$" followed by any other character, or by nothing,
// gives a single "$" while that character is dropped. The result is at most the prompt's
// length plus 1023 characters; expansion stops there.
std::string ExpandPrompt(const std::optional<std::string>& prompt, const std::optional<std::string>& name,
                         const std::optional<std::string>& description);

}  // namespace zoraz::med
