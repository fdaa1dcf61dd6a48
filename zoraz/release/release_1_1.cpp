// The updated main program that the patch installer carries.
#include "zoraz/app/release.h"

namespace zoraz::app {

const Release& BuiltRelease()
{
    static constexpr Release kRelease{
        .fileVersion = "1.1.0.1",
        .versionLine = "Zoraz Version 1.1.0.1",
    };
    return kRelease;
}

}  // namespace zoraz::app
