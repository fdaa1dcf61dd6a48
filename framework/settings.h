// The settings-key convention: each module keeps its values under HKEY_CURRENT_USER
// "Software\Korvane\<module name>".
//
//   bool existed = false;
//   RegKey key = zoraz::OpenSettingsForRead("Timer", &existed);
//   if (existed) { interval = key.ReadDword("Interval").value_or(interval); }
//   ...
//   RegKey out = zoraz::OpenSettingsForWrite("Timer");   // in Terminate
//   out.WriteDword("Interval", interval);
#pragma once

#include <string>

#include "platform/registry/regkey.h"

namespace zoraz {

std::string SettingsKeyPath(const char* moduleName);

// Opens the module's key, creating it when absent. `existed` is true only when the key was
// there already: only then should the module read its values (it keeps its defaults otherwise).
RegKey OpenSettingsForRead(const char* moduleName, bool* existed);

// Opens the module's key for writing, creating it when absent.
RegKey OpenSettingsForWrite(const char* moduleName);

}  // namespace zoraz
