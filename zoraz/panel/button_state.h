// ButtonState: what a control shows, as the panel decides it and any window draws it.
#pragma once

#include <string_view>

#include "zoraz/panel/control_id.h"

namespace zoraz::panel {

struct ButtonState {
    bool enabled = true;
    bool checked = false;
    // Picture buttons: the pressed picture shows. The rules set it apart from `checked`: a
    // button that springs back keeps the picture it had.
    bool lit = false;
    const char* caption = "";  // the words it shows (only "Video On" and "Zoraz Off" change)

    bool operator==(const ButtonState& other) const
    {
        return enabled == other.enabled && checked == other.checked && lit == other.lit &&
               std::string_view(caption) == std::string_view(other.caption);
    }
};

struct ButtonChange {
    ControlId id;
    ButtonState state;
};

}  // namespace zoraz::panel
