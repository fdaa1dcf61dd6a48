// How the reminders' pages show a timer in their lists: "[id] " or "[id] - ", then the expiry's
// date in the user's short date format, a space, and its time of day.
#pragma once

#include <QString>

#include "interfaces/timer.h"

namespace zoraz::reminders {

// `prefix` is a printf-style pattern for the id: "[%d] " or "[%d] - ".
QString TimerEntryText(const char* prefix, const TimerRecord& timer);

}  // namespace zoraz::reminders
