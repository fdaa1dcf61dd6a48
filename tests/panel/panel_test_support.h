// Helpers of the panel tests: statuses as the robot reports them, and plans as lines.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "zoraz/panel/control_panel.h"

namespace zoraz::panel {

// A robot in `mode` that answers, on control channel 1 and video channel 1 (wire values 0).
inline ZORAZ_STATUS StatusIn(LONG mode)
{
    ZORAZ_STATUS s{};
    s.mode = mode;
    s.robotActive = mode != ZORAZ_MODE_NONE ? 1 : 0;
    s.controlChannel = mode != ZORAZ_MODE_NONE ? 0 : 3;
    s.videoChannel = 0;
    return s;
}

// The plan's steps as lines, without the button changes (tests read those from the panel).
inline std::vector<std::string> Steps(const Plan& plan)
{
    std::vector<std::string> lines;
    for (const Step& s : plan) {
        if (!std::holds_alternative<step::Show>(s))
            lines.push_back(Describe(s));
    }
    return lines;
}

inline void PrintTo(ControlId id, std::ostream* os) { *os << CommandOf(id); }

}  // namespace zoraz::panel
