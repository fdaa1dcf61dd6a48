// Desktop notifications: a reminder shown on screen as well as spoken, through the desktop's
// notification service (org.freedesktop.Notifications on the session bus).
#pragma once

#include <string>

namespace zoraz::notify {

// Posts a notification with `summary` (its title) and `body` (UTF-8 texts) and returns at once:
// connecting and sending happen on a thread of their own, and no answer is waited for. With no
// session bus, or no notification service on it, nothing is shown and nothing hangs. The bus
// is the one DBUS_SESSION_BUS_ADDRESS names, else the user's bus socket in XDG_RUNTIME_DIR;
// a bus is never started for this. Needs the application object (QCoreApplication) to exist;
// without one nothing happens.
void PostNotification(const std::string& summary, const std::string& body);

}  // namespace zoraz::notify
