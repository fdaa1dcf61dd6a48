// The two shapes of the kernel's snapshot enumerators, written once.
//
// WholeEnum (IEnumModules, IEnumZorazEvents): Next and Skip move all or nothing.
// PartialEnum (IEnumConnections, IEnumConnectionPoints): Next copies what is left, up to the
// count asked for.
//
// Each holds its own copy of the records (items holding references where the records carry
// interface pointers), so nothing that happens in the kernel after the snapshot can change or
// invalidate what it hands out.
#pragma once

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "framework/com_object.h"

namespace hubcore {

template <class Interface, class Record, class Item, void (*CopyOut)(const Item&, Record*)>
class WholeEnum final : public zoraz::ComObject<WholeEnum<Interface, Record, Item, CopyOut>, Interface> {
public:
    // `owner` (may be null) is kept alive as long as the enumerator or any clone of it.
    WholeEnum(std::vector<Item> items, size_t position, ComPtr<IUnknown> owner)
        : items_(std::move(items)), position_(position), owner_(std::move(owner))
    {
    }

    // E_POINTER for a null array or count; S_FALSE, nothing copied, when fewer than `count`
    // records remain; else exactly `count` records, S_OK.
    HRESULT Next(ULONG count, Record* records, ULONG* fetched) override
    {
        if (records == nullptr || fetched == nullptr)
            return E_POINTER;
        *fetched = 0;
        if (count > Remaining())
            return S_FALSE;
        for (ULONG i = 0; i < count; ++i)
            CopyOut(items_[position_ + i], &records[i]);
        position_ += count;
        *fetched = count;
        return S_OK;
    }

    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }

    HRESULT Skip(ULONG count) override
    {
        if (count > Remaining())
            return S_FALSE;
        position_ += count;
        return S_OK;
    }

    HRESULT Clone(Interface** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        try {
            auto copy = WholeEnum::Make(items_, position_, owner_);
            if (!copy)
                return E_OUTOFMEMORY;
            *out = copy.Detach();
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

private:
    size_t Remaining() const { return items_.size() - position_; }

    std::vector<Item> items_;
    size_t position_;
    ComPtr<IUnknown> owner_;
};

template <class Interface, class Record, class Item, void (*CopyOut)(const Item&, Record*)>
class PartialEnum final
    : public zoraz::ComObject<PartialEnum<Interface, Record, Item, CopyOut>, Interface> {
public:
    PartialEnum(std::vector<Item> items, size_t position)
        : items_(std::move(items)), position_(position)
    {
    }

    // Copies up to `count` of what is left: S_OK when at least one record was copied, S_FALSE
    // when none was left. E_POINTER for a null array, and for a null fetched count unless
    // exactly one record is asked for.
    HRESULT Next(ULONG count, Record* out, ULONG* fetched) override
    {
        if (out == nullptr || (fetched == nullptr && count != 1))
            return E_POINTER;
        const size_t n = std::min<size_t>(count, items_.size() - position_);
        for (size_t i = 0; i < n; ++i)
            CopyOut(items_[position_ + i], &out[i]);
        position_ += n;
        if (fetched != nullptr)
            *fetched = static_cast<ULONG>(n);
        return n > 0 || count == 0 ? S_OK : S_FALSE;
    }

    // Moves past up to `count` records; S_FALSE when fewer than that were left.
    HRESULT Skip(ULONG count) override
    {
        const size_t n = std::min<size_t>(count, items_.size() - position_);
        position_ += n;
        return n == count ? S_OK : S_FALSE;
    }

    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }

    HRESULT Clone(Interface** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        try {
            auto copy = PartialEnum::Make(items_, position_);
            if (!copy)
                return E_OUTOFMEMORY;
            *out = copy.Detach();
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

private:
    std::vector<Item> items_;
    size_t position_;
};

}  // namespace hubcore
