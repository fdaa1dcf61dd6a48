// Release: what tells one release of the main program from another. Both releases are built
// from the same sources; each executable links exactly one file of zoraz/release, which
// defines BuiltRelease() for it.
#pragma once

namespace zoraz::app {

struct Release {
    // The file version, four numbers: what `zoraz --version` prints.
    const char* fileVersion;
    // The version line of the About box and the splash picture.
    const char* versionLine;
};

// The release this executable was built as.
const Release& BuiltRelease();

}  // namespace zoraz::app
