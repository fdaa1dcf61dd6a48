// PillEntry: one pill as the medication module keeps it in its list and its data file.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "interfaces/medication.h"

namespace zoraz::med {

struct PillEntry {
    ULONG id = 0;                                 // 0: a free slot
    std::optional<std::string> name;              // none: null through the interfaces
    std::optional<std::string> description;
    BYTE count = 0;                               // valid entries of timerIds, 0 to kMaxPillTimers
    std::array<ULONG, kMaxPillTimers> timerIds{};

    friend bool operator==(const PillEntry&, const PillEntry&) = default;
};

}  // namespace zoraz::med
