// Internal: an enumerator over a fixed list of interface pointers (a filter's pins, device
// monikers), with its own position; clones share nothing but the list's references.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/media/object.h"

namespace media {

// `Enum` is the enumerator interface (IEnumPins, IEnumMoniker), `Item` what it hands out.
template <class Enum, class Item>
class ListEnumerator final : public ImplBase, public Object<ListEnumerator<Enum, Item>, Enum> {
public:
    ListEnumerator(std::vector<ComPtr<Item>> list, size_t position)
        : list_(std::move(list)), position_(position)
    {
    }
    HRESULT Next(ULONG count, Item** items, ULONG* fetched) override
    {
        if (items == nullptr)
            return E_POINTER;
        ULONG n = 0;
        while (n < count && position_ < list_.size())
            list_[position_++].CopyTo(&items[n++]);
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        position_ = std::min(list_.size(), position_ + count);
        return position_ < list_.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(Enum** e) override
    {
        if (e == nullptr)
            return E_POINTER;
        *e = ListEnumerator::Make(list_, position_).Detach();
        return *e ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::vector<ComPtr<Item>> list_;
    size_t position_;
};

}  // namespace media
