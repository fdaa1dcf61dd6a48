// Internal: the layer's enumerators over a fixed list of interface pointers (a filter's pins,
// device monikers): the runtime's one Enumerator, moving up to the count asked for.
#pragma once

#include "platform/com/comptr.h"
#include "platform/com/enumerator.h"
#include "platform/media/devices.h"
#include "platform/media/graph.h"

namespace zoraz::media {

// `Enum` is the enumerator interface (IEnumPins, IEnumMoniker), `Element` what it hands out.
template <class Enum, class Element>
struct ListTraits {
    using Interface = Enum;
    using Item = ComPtr<Element>;
    using Record = Element*;
    static constexpr zoraz::com::EnumRules kRules = {zoraz::com::EnumMove::UpTo};
    static HRESULT CopyOut(const ComPtr<Element>& item, Element** record) { return item.CopyTo(record); }
    static void Free(Element** record)
    {
        if (*record)
            (*record)->Release();
    }
};

using PinEnumerator = zoraz::com::Enumerator<ListTraits<IEnumPins, IPin>>;
using MonikerEnumerator = zoraz::com::Enumerator<ListTraits<IEnumMoniker, IMoniker>>;

}  // namespace zoraz::media
