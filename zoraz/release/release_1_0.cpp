// The first release of the main program.
#include "zoraz/app/release.h"

namespace zoraz::app {

// Builds the release once, on the first call, and returns the same object every time. Enabling
// comes from panel::ReleaseEnabling, videoOptional is false and there is no "nothing to configure"
// text.
const Release& BuiltRelease()
{
    static const Release kRelease{
        .fileVersion = "1.0.0.0",
        .versionLine = "Zoraz Version 1.0",
        .controlModuleMissing = "Cannot load control module.",
        .videoInterfaceMissing = "Cannot initialize video module",
        .videoOptional = false,
        .nothingToConfigure = nullptr,
        .enabling = panel::ReleaseEnabling(),
        .enableAfterModeButton = false,
    };
    return kRelease;
}

}  // namespace zoraz::app
