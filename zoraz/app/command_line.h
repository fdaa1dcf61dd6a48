// The program's command line: only the "Embedding" and "Automation" switches mean anything.
#pragma once

#include <QStringList>

namespace zoraz::app {

// True when `arguments` (the program's name first) carry the "Embedding" or "Automation"
// switch, written with "/", "-" or "--" in any letter case: the program was started by another
// program and shows no splash window.
bool HasQuietSwitch(const QStringList& arguments);

}  // namespace zoraz::app
