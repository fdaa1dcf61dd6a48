// Release: what tells one release of the main program from another. Both releases are built
// from the same sources; each executable links exactly one file of zoraz/release, which
// defines BuiltRelease() for it. What differs is data here, read where the behaviour lives.
#pragma once

#include <span>

#include "zoraz/panel/mode_rules.h"

namespace zoraz::app {

struct Release {
    // The file version, four numbers: what `zoraz --version` prints.
    const char* fileVersion;
    // The version line of the About box and the splash picture.
    const char* versionLine;
    // Told when the robot's control module cannot be loaded.
    const char* controlModuleMissing;
    // Told when the video module loads but does not give its interface.
    const char* videoInterfaceMissing;
    // Whether start-up goes on without a video module (no video window, no capture item)
    // instead of ending.
    bool videoOptional;
    // Told by "Configure" when no module offers a page; null: nothing is said.
    const char* nothingToConfigure;
    // Which buttons each robot mode enables, after each polled mode; with
    // `enableAfterModeButton`, also after each mode button for the mode it selected.
    std::span<const panel::ModeEnabling> enabling;
    bool enableAfterModeButton;
};

// The release this executable was built as.
const Release& BuiltRelease();

}  // namespace zoraz::app
