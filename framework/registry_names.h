// Registry locations that the kernel, the modules and the installer agree on.
#pragma once

namespace zoraz {

// Under HKEY_LOCAL_MACHINE: one REG_SZ value per installed module, name = module name,
// data = its class id string.
inline constexpr const char* kModuleListKey = "Software\\Korvane\\Zoraz Modules";
// Under HKEY_LOCAL_MACHINE: the vendor key that holds the module list.
inline constexpr const char* kVendorKey = "Software\\Korvane";
// Under HKEY_LOCAL_MACHINE: the installation, with value "Path" (the folder, trailing '/').
inline constexpr const char* kInstallKey = "Software\\Korvane\\Zoraz";
inline constexpr const char* kInstallPathValue = "Path";
// Under HKEY_CURRENT_USER: each module's settings key is this prefix plus its module name.
inline constexpr const char* kSettingsPrefix = "Software\\Korvane\\";

}  // namespace zoraz
