// ModeSet: a set of robot modes (the values of ZORAZ_STATUS::mode), for rules that hold in
// some modes only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/com/types.h"

namespace zoraz::panel {

class ModeSet {
public:
    constexpr ModeSet(std::initializer_list<LONG> modes)
    {
        for (LONG mode : modes)
            bits_ |= std::uint32_t{1} << mode;
    }

    // Every mode, including values no robot reports.
    static constexpr ModeSet Any()
    {
        ModeSet all{};
        all.any_ = true;
        return all;
    }

    constexpr bool Has(LONG mode) const
    {
        return any_ || (mode >= 0 && mode < 32 && ((bits_ >> mode) & 1u) != 0);
    }

private:
    std::uint32_t bits_ = 0;
    bool any_ = false;
};

}  // namespace zoraz::panel
