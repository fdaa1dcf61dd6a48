// The program's name, notice and web address: captions, the About box and the help.
#pragma once

namespace zoraz::app {

// Every message box of the program carries this caption.
inline constexpr const char* kProgramName = "Zoraz";
inline constexpr const char* kNoticeLine = "Copyright (C) 2024 Korvane. All rights reserved.";
inline constexpr const char* kWebAddress = "https://www.korvane.example/zoraz";

}  // namespace zoraz::app
