// Enumerator: the one implementation of the enumerator interfaces (IEnumFoo: Next, Skip, Reset,
// Clone, in whatever slot order the interface declares them) over a snapshot.
//
// The snapshot is a private copy of the records taken when the enumerator was made; nothing that
// happens to the source afterwards changes or invalidates what it hands out. Clones share the
// snapshot (nobody ever changes it, so sharing is a deep copy in effect) and start at their
// original's position.
//
// The rules, the same for every enumerator of the system:
// - Next(count, records, fetched): E_POINTER for a null array, and for a null fetched count
//   unless the enumerator moves up-to and exactly one record is asked for. Each record handed
//   out is the caller's (references added, texts copied). S_OK when `count` records were copied.
// - Skip(count): S_OK when at least `count` records remained, S_FALSE when fewer did. It moves
//   as Next does: by the whole count or not at all, or by up to the count.
// - Reset(): back to the first record, S_OK.
// - Clone(out): a new enumerator over the same snapshot at the same position.
//
// Traits describe one enumerator interface:
//   using Interface = IEnumFoo;
//   using Item = ...;        // what the snapshot keeps per record
//   using Record = ...;      // what Next hands out
//   static constexpr EnumRules kRules = {...};
//   static HRESULT CopyOut(const Item& item, Record* record);  // a record for the caller
//   static void Free(Record* record);                          // undoes a CopyOut
//   using Hold = ...;        // optional: kept alive with the snapshot (Create's extra arguments)
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/com/unknown_impl.h"

namespace zoraz::com {

enum class EnumMove {
    // Next and Skip move by the whole count or not at all: fewer remaining refuses the call.
    AllOrNothing,
    // Next and Skip move by what remains, up to the count.
    UpTo,
};

struct EnumRules {
    EnumMove move;
    // AllOrNothing: a refused Next sets the fetched count to 0 (else it leaves it untouched).
    bool clearFetchedWhenRefused = false;
    // UpTo: Next answers S_OK when it copied any record (else only when it copied `count`);
    // S_FALSE when none was left.
    bool okWhenAnyCopied = false;
};

namespace detail {

struct NoHold {};

template <class Traits>
struct HoldOf {
    using type = NoHold;
};

template <class Traits>
    requires requires { typename Traits::Hold; }
struct HoldOf<Traits> {
    using type = typename Traits::Hold;
};

}  // namespace detail

// `Object` is the object core the enumerator is built on: UnknownImpl, or a server's ComObject
// so that the enumerator counts as one of the server's live objects.
template <class Traits, template <class, class...> class Object = UnknownImpl>
class Enumerator final : public Object<Enumerator<Traits, Object>, typename Traits::Interface> {
public:
    using Interface = typename Traits::Interface;
    using Item = typename Traits::Item;
    using Record = typename Traits::Record;
    using Hold = typename detail::HoldOf<Traits>::type;

    struct Snapshot {
        template <class... HoldArgs>
        explicit Snapshot(std::vector<Item> all, HoldArgs&&... hold)
            : items(std::move(all)), held(std::forward<HoldArgs>(hold)...)
        {
        }
        std::vector<Item> items;
        Hold held;
    };

    Enumerator(std::shared_ptr<const Snapshot> snapshot, size_t position)
        : snapshot_(std::move(snapshot)), position_(position)
    {
    }

    // A new enumerator at the start of `items`; `hold` constructs the snapshot's Hold.
    // E_POINTER for a null `out`, E_OUTOFMEMORY (and a null `*out`) when out of memory.
    template <class... HoldArgs>
    static HRESULT Create(std::vector<Item> items, Interface** out, HoldArgs&&... hold)
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        try {
            auto snapshot = std::make_shared<const Snapshot>(std::move(items), std::forward<HoldArgs>(hold)...);
            auto e = Enumerator::Make(std::move(snapshot), 0);
            if (!e)
                return E_OUTOFMEMORY;
            *out = e.Detach();
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT Next(ULONG count, Record* records, ULONG* fetched) override
    {
        constexpr EnumRules rules = Traits::kRules;
        if (records == nullptr)
            return E_POINTER;
        if (fetched == nullptr && (rules.move == EnumMove::AllOrNothing || count != 1))
            return E_POINTER;
        size_t n = count;
        if (n > Remaining()) {
            if constexpr (rules.move == EnumMove::AllOrNothing) {
                if (rules.clearFetchedWhenRefused)
                    *fetched = 0;
                return S_FALSE;
            }
            n = Remaining();
        }
        for (size_t i = 0; i < n; ++i) {
            const HRESULT hr = Traits::CopyOut(snapshot_->items[position_ + i], &records[i]);
            if (FAILED(hr)) {
                for (size_t j = 0; j < i; ++j)
                    Traits::Free(&records[j]);
                return hr;
            }
        }
        position_ += n;
        if (fetched != nullptr)
            *fetched = static_cast<ULONG>(n);
        if (n == count || (rules.okWhenAnyCopied && n > 0))
            return S_OK;
        return S_FALSE;
    }

    HRESULT Skip(ULONG count) override
    {
        if (count <= Remaining()) {
            position_ += count;
            return S_OK;
        }
        if constexpr (Traits::kRules.move == EnumMove::UpTo)
            position_ = snapshot_->items.size();
        return S_FALSE;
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
        auto copy = Enumerator::Make(snapshot_, position_);
        *out = copy.Detach();
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~Enumerator() override = default;

    size_t Remaining() const { return snapshot_->items.size() - position_; }

    std::shared_ptr<const Snapshot> snapshot_;
    size_t position_;
};

}  // namespace zoraz::com
