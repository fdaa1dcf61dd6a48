// Settings keys of the modules.
#include "framework/settings.h"

#include "framework/registry_names.h"

namespace zoraz {

std::string SettingsKeyPath(const char* moduleName)
{
    // For "Timer" the path is "Software\Korvane\Timer", used under HKEY_CURRENT_USER.
    return std::string(kSettingsPrefix) + moduleName;
}

RegKey OpenSettingsForRead(const char* moduleName, bool* existed)
{
    bool was = false;
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, SettingsKeyPath(moduleName), &was);
    // existed is true only when the key opened and was already there; a key that could not be
    // opened reports false.
    if (existed)
        *existed = key.IsOpen() && was;
    return key;
}

RegKey OpenSettingsForWrite(const char* moduleName)
{
    return RegKey::Create(HKEY_CURRENT_USER, SettingsKeyPath(moduleName));
}

}  // namespace zoraz
