// SnapshotEnumerator: the reminders' enumerators (IEnumZorazPills, IEnumZorazReminders) over a
// private, unchanging copy of the list, with the all-or-nothing Next of IEnumZorazTimers.
//
// Traits give the record conversion:
//   static HRESULT ToRecord(const Entry& entry, Record* record);  // fresh task-allocated texts
//   static void FreeRecord(Record* record);                        // frees what ToRecord gave
#pragma once

#include <memory>
#include <vector>

#include "framework/com_object.h"

namespace zoraz::reminders {

template <class Interface, class Entry, class Record, class Traits>
class SnapshotEnumerator final
    : public ComObject<SnapshotEnumerator<Interface, Entry, Record, Traits>, Interface> {
public:
    using Snapshot = std::shared_ptr<const std::vector<Entry>>;

    // Clones share the snapshot: nothing ever changes it, so sharing is a deep copy in effect.
    SnapshotEnumerator(Snapshot entries, size_t position)
        : entries_(std::move(entries)), position_(position)
    {
    }

    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }

    HRESULT Skip(ULONG count) override
    {
        if (count > entries_->size() - position_)
            return S_FALSE;
        position_ += count;
        return S_OK;
    }

    HRESULT Next(ULONG count, Record* records, ULONG* fetched) override
    {
        if (records == nullptr || fetched == nullptr)
            return E_POINTER;
        if (count > entries_->size() - position_)
            return S_FALSE;
        for (ULONG i = 0; i < count; ++i) {
            HRESULT hr = Traits::ToRecord((*entries_)[position_ + i], &records[i]);
            if (FAILED(hr)) {
                for (ULONG j = 0; j < i; ++j)
                    Traits::FreeRecord(&records[j]);
                return hr;
            }
        }
        position_ += count;
        *fetched = count;
        return S_OK;
    }

    HRESULT Clone(Interface** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        auto clone = SnapshotEnumerator::Make(entries_, position_);
        if (!clone) {
            *out = nullptr;
            return E_OUTOFMEMORY;
        }
        *out = clone.Detach();
        return S_OK;
    }

    // A new enumerator at the start of a copy of `entries`.
    static HRESULT Create(const std::vector<Entry>& entries, Interface** out)
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        auto snapshot = std::make_shared<const std::vector<Entry>>(entries);
        auto e = SnapshotEnumerator::Make(std::move(snapshot), 0);
        if (!e)
            return E_OUTOFMEMORY;
        *out = e.Detach();
        return S_OK;
    }

private:
    Snapshot entries_;
    size_t position_;
};

}  // namespace zoraz::reminders
