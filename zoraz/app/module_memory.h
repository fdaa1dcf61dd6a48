// The remembered module selection: the loaded-module list as "Select Modules" last left it,
// kept in the user's hive so the next start loads the same modules in the same order.
//
// Stored under HKEY_CURRENT_USER "Software\Korvane\Zoraz", value "Loaded Modules" (REG_SZ): the
// class-id strings in load order, separated by ';'. An empty text is a stored, empty selection.
#pragma once

#include <optional>
#include <vector>

#include "interfaces/kernel.h"
#include "platform/com/guid.h"

namespace zoraz::app {

inline constexpr const char* kProgramSettingsKey = "Software\\Korvane\\Zoraz";
inline constexpr const char* kLoadedModulesValue = "Loaded Modules";

// The stored selection; nothing when none is stored yet. Parts that are not class ids are
// skipped.
std::optional<std::vector<CLSID>> RememberedModules();

// Stores `modules` as the selection; false when the hive could not be written.
bool RememberModules(const std::vector<CLSID>& modules);

// The household modules, in the order they lean on each other: timer and speech first, then
// the medication and appointment reminders that use them.
std::vector<CLSID> HouseholdModules();

// The first selection of a new installation: every household module `kernel` lists as
// installed, stored only when no selection is stored yet. False when it could not be stored.
bool RememberInstalledHouseholdModules(IZorazKernel* kernel);

}  // namespace zoraz::app
