// "Configure": page gathering and the frame around it.
#include "zoraz/app/configure.h"

#include "platform/com/taskmem.h"

namespace zoraz::app {
namespace {

// Owns what GetPropertyPages hands out: the page ids, the objects and their references.
struct GatheredPages {
    CAUUID pages{0, nullptr};
    IUnknown** objects = nullptr;
    ULONG objectCount = 0;

    ~GatheredPages()
    {
        for (ULONG i = 0; objects != nullptr && i < objectCount; ++i) {
            if (objects[i] != nullptr)
                objects[i]->Release();
        }
        CoTaskMemFree(objects);
        CoTaskMemFree(pages.pElems);
    }
};

}  // namespace

bool RunConfigure(IZorazKernel* kernel, const ConfigureHooks& hooks)
{
    if (kernel == nullptr)
        return false;
    bool shown = false;
    {
        GatheredPages gathered;
        const HRESULT hr = kernel->GetPropertyPages(&gathered.pages, &gathered.objects, &gathered.objectCount);
        // Only an exact success with pages opens the frame; the preview is left alone otherwise.
        if (hr != S_OK || gathered.pages.cElems == 0 || gathered.pages.pElems == nullptr)
            return false;
        if (hooks.beforeFrame)
            hooks.beforeFrame();
        if (hooks.showFrame)
            hooks.showFrame(gathered.objectCount, gathered.objects, gathered.pages.cElems, gathered.pages.pElems);
        shown = true;
    }
    if (hooks.afterFrame)
        hooks.afterFrame();
    return shown;
}

}  // namespace zoraz::app
