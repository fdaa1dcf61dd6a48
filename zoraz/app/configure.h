// "Configure": the settings pages of every loaded module in one property frame.
#pragma once

#include <functional>

#include "interfaces/kernel.h"

namespace zoraz::app {

struct ConfigureHooks {
    std::function<void()> beforeFrame;  // the picture steps aside (the preview stops)
    std::function<void(ULONG objectCount, IUnknown** objects, ULONG pageCount, const CLSID* pages)> showFrame;
    std::function<void()> afterFrame;  // the picture comes back
};

// Gathers the pages of the kernel's modules and, when there is at least one, shows them
// between the two hooks. Every object reference and both arrays are released whatever the
// kernel answered. True when the frame was shown.
bool RunConfigure(IZorazKernel* kernel, const ConfigureHooks& hooks);

}  // namespace zoraz::app
