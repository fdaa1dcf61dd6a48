// AppointmentEntry: one appointment as the appointments module keeps it in its list and its
// data file.
#pragma once

#include <optional>
#include <string>

#include "interfaces/appointment.h"

namespace zoraz::appt {

struct AppointmentEntry {
    ULONG timeTimer = 0;                     // the timer whose expiry is the appointment time
    ULONG id = 0;                            // 0: a free slot
    ULONG advance = 0;                       // lead time in seconds; 0: no advance reminder
    std::optional<std::string> description;  // none: null through the interfaces
    ULONG advanceTimer = 0;                  // the one-shot timer this module made; 0: none

    friend bool operator==(const AppointmentEntry&, const AppointmentEntry&) = default;
};

}  // namespace zoraz::appt
