// Internal: the one way a filter kind is made, built and handed to a caller.
#pragma once

#include "platform/media/pin_filter.h"

namespace zoraz::media {

// Makes a filter of kind F over a fresh bin and builds its elements; *filter stays null on any
// failure.
template <class F>
HRESULT MakeFilter(IBaseFilter** filter)
{
    if (filter == nullptr)
        return E_POINTER;
    *filter = nullptr;
    ComPtr<F> made = F::Make(gst_bin_new(nullptr));
    if (!made)
        return E_OUTOFMEMORY;
    HRESULT hr = made->Build();
    if (FAILED(hr))
        return hr;
    *filter = made.Detach();
    return S_OK;
}

}  // namespace zoraz::media
