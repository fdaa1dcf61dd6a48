// Opening a web address or a help page in the user's browser. A seam, so tests see what would
// have been opened instead of starting a browser.
#pragma once

#include <functional>

#include <QUrl>

namespace zoraz::app {

// Opens `url` with the desktop's "open" action; false when nothing could open it.
bool OpenUrl(const QUrl& url);

// Replaces the desktop's "open" action; an empty function restores it.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

}  // namespace zoraz::app
