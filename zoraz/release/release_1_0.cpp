// The first release of the main program.
#include "zoraz/app/release.h"

namespace zoraz::app {

const Release& BuiltRelease()
{
    static constexpr Release kRelease{
        .fileVersion = "1.0.0.0",
        .versionLine = "Zoraz Version 1.0",
    };
    return kRelease;
}

}  // namespace zoraz::app
