// ReminderModule: what every reminder module does the same way, written once. A reminder keeps a
// list of records that name timers of the timer module, keeps it in a data file between runs,
// and speaks through the speech module when "Timer.Expire" names one of its timers.
//
// The module class derives from ReminderModule<Module, Traits> and keeps only what is its own:
// its interface's method names (each a line that calls the base), its settings besides the id
// counter and the data file, what a record does with its timers, and the reminder itself.
//
// Traits (a struct per module):
//   using Interface = ...;            // the module interface, which extends IModule
//   using Entry = ...;                // a list entry: `ULONG id` (0: a free slot), copyable
//   using Record = ...;               // the form that crosses the interface
//   using RecordTraits = ...;         // ToRecord (fresh task-allocated texts)
//   using EnumInterface = ...;        // the list enumerator's interface
//   using Enumerator = ...;           // its snapshot enumerator: Create(entries, out)
//   static constexpr const char* kModuleName;     // the settings key's name and GetName's text
//   static constexpr const char* kExpireEvent;    // the module's own event, registered while it runs
//   static constexpr const char* kDataFileName;   // the data file's default name
//   static constexpr const char* kDataFileValue;  // the settings value holding the data file path
//   static constexpr HRESULT kNullRecordResult;   // what the getter answers a null record
//   static const CLSID& ClassId();
//   static std::array<const CLSID*, 2> Pages();
//   static Entry FromRecord(const Record&);       // a new entry (texts copied)
//   static ListParser<Entry> Parse;               // the data file's reader and writer
//   static std::string Serialize(std::span<const Entry>);
//
// The module (the Derived class) gives:
//   void ResetSettings();                          // the defaults, before anything is loaded
//   void ReadSettings(RegKey& key, bool existed);  // its own values (the key may be new)
//   void WriteSettings(RegKey& key);               // every value, in the stored order
//   void Stopped();                                // lets go of what Terminate frees
//   HRESULT CheckRecord(const Record&);            // an add or change the interface refuses
//   HRESULT Added(ULONG id);                       // a new entry takes its timers; a failure
//                                                  // removes it again
//   HRESULT Changed(Entry* entry, const Record&);  // takes the new values
//   void Removed(const Entry& entry);              // gives its timers back
//   void Remind(ULONG timerId);                    // "Timer.Expire" for `timerId`
#pragma once

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "SDK/reminders/data_file.h"
#include "SDK/reminders/list_file.h"
#include "SDK/reminders/reminder_links.h"
#include "SDK/reminders/slot_list.h"
#include "framework/com_object.h"
#include "framework/module_helpers.h"
#include "framework/settings.h"
#include "interfaces/kernel.h"

namespace zoraz::reminders {

template <class Derived, class Traits>
class ReminderModule
    : public ComObject<Derived, typename Traits::Interface, Alias<IModule, typename Traits::Interface>,
                       IZorazEventSink, IZorazBaseEvents, ISpecifyPropertyPages> {
public:
    using Entry = typename Traits::Entry;
    using Record = typename Traits::Record;

    // IModule
    HRESULT Initialize(IZorazKernel* kernel) override
    {
        if (kernel == nullptr)
            return E_POINTER;
        if (links_.IsOpen())
            return E_UNEXPECTED;
        HRESULT hr = Start(kernel);
        started_ = SUCCEEDED(hr);
        return hr;
    }

    HRESULT Terminate() override
    {
        links_.Close();
        if (started_)
            Save();
        started_ = false;
        list_.Clear();
        Self().Stopped();
        return S_OK;
    }

    HRESULT GetClassID(CLSID* clsid) override { return CopyClassId(Traits::ClassId(), clsid); }
    HRESULT GetName(char* buffer, int size) override { return CopyModuleName(Traits::kModuleName, buffer, size); }

    // The interface's data file methods (the same in every reminder).
    HRESULT SetDataFile(const char* path) override { return SetDataPath(path, &dataFile_); }
    HRESULT GetDataFile(char* buffer) override { return GetDataPath(dataFile_, buffer); }

    // IZorazEventSink
    HRESULT OnEvent(LONG id, LONG param) override
    {
        if (links_.IsTimerExpire(id))
            Self().Remind(static_cast<ULONG>(param));
        return S_OK;
    }

    // IZorazBaseEvents
    HRESULT OnNewEvent(const char* name) override
    {
        links_.OnNewEvent(name);
        return S_OK;
    }
    HRESULT OnRemoveEvent(const char* name) override
    {
        links_.OnRemoveEvent(name);
        return S_OK;
    }
    HRESULT OnNewModule(IModule*) override { return S_OK; }
    HRESULT OnRemoveModule(IModule*) override { return S_OK; }

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override
    {
        auto [first, second] = Traits::Pages();
        return ReturnPages(pages, {first, second});
    }

protected:
    ReminderModule() = default;
    ~ReminderModule() = default;

    // The list operations of the interface, which each module names its own way.
    HRESULT Count(ULONG* count)
    {
        if (count == nullptr)
            return E_POINTER;
        *count = list_.LiveCount();
        return S_OK;
    }

    HRESULT Enumerate(typename Traits::EnumInterface** e)
    {
        if (e == nullptr)
            return E_POINTER;
        list_.Compact();
        return Traits::Enumerator::Create(list_.Live(), e);
    }

    HRESULT Add(Record* record)
    {
        if (record == nullptr)
            return E_POINTER;
        if (HRESULT hr = Self().CheckRecord(*record); FAILED(hr))
            return hr;
        if (nextId_ == 0)
            return E_FAIL;  // every id has been used
        Entry entry = Traits::FromRecord(*record);
        Entry* slot = list_.TakeFree();
        if (slot == nullptr)
            return E_OUTOFMEMORY;
        ULONG id = nextId_++;
        entry.id = id;
        *slot = std::move(entry);
        list_.Adopted();
        record->id = id;
        HRESULT hr = Self().Added(id);
        if (FAILED(hr)) {
            // Nothing half-made stays behind: the caller can add the entry again.
            if (Entry* added = list_.Find(id))
                list_.Free(added);
            record->id = 0;
            return hr;
        }
        return S_OK;
    }

    HRESULT Change(const Record* record)
    {
        if (record == nullptr)
            return E_POINTER;
        if (HRESULT hr = Self().CheckRecord(*record); FAILED(hr))
            return hr;
        Entry* entry = list_.Find(record->id);
        if (entry == nullptr)
            return E_FAIL;
        return Self().Changed(entry, *record);
    }

    HRESULT Remove(ULONG id)
    {
        Entry* entry = list_.Find(id);
        if (entry == nullptr)
            return E_FAIL;
        Entry removed = std::move(*entry);
        list_.Free(entry);
        // Given back after the slot is free: the timer module may call back into this module.
        Self().Removed(removed);
        return S_OK;
    }

    HRESULT Get(Record* record)
    {
        if (record == nullptr)
            return Traits::kNullRecordResult;
        Entry* entry = list_.Find(record->id);
        if (entry == nullptr)
            return E_FAIL;
        return Traits::RecordTraits::ToRecord(*entry, record);
    }

    // Settings values every reminder writes, for the module's WriteSettings.
    void WriteNextId(RegKey& key) const { key.WriteDword("NextID", nextId_); }
    void WriteDataFile(RegKey& key) const { key.WriteString(Traits::kDataFileValue, dataFile_); }

    IZorazTimer* Timer() const { return links_.Timer(); }
    IZorazSpeech* Speech() const { return links_.Speech(); }

    SlotList<Entry> list_;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    HRESULT Start(IZorazKernel* kernel)
    {
        nextId_ = 1;
        Self().ResetSettings();
        list_.Clear();
        dataFile_.clear();
        HRESULT hr = links_.Open(kernel, Traits::kExpireEvent);
        if (FAILED(hr))
            return hr;
        LoadSettings();
        hr = LoadDataFile();
        if (FAILED(hr))
            return hr;
        return links_.Subscribe(this->Identity());
    }

    void LoadSettings()
    {
        bool existed = false;
        RegKey key = OpenSettingsForRead(Traits::kModuleName, &existed);
        Self().ReadSettings(key, existed);
        if (!existed)
            return;
        nextId_ = key.ReadDword("NextID").value_or(1);
        TakeStoredDataPath(key.ReadString(Traits::kDataFileValue).value_or(""), &dataFile_);
    }

    HRESULT LoadDataFile()
    {
        std::vector<Entry> list;
        if (!LoadListFile(&dataFile_, Traits::kDataFileName, Traits::Parse, &list))
            return E_FAIL;
        KeepNextIdAbove(list, &nextId_);
        list_.Assign(std::move(list));
        return S_OK;
    }

    void Save()
    {
        list_.Compact();
        RegKey key = OpenSettingsForWrite(Traits::kModuleName);
        if (!key.IsOpen())
            return;
        Self().WriteSettings(key);
        std::vector<Entry> live = list_.Live();
        // A failed write leaves the previous file whole; nothing more can be done at this point.
        ReplaceDataFile(dataFile_, Traits::Serialize(live), nullptr);
    }

    ReminderLinks links_;
    ULONG nextId_ = 1;
    std::string dataFile_;
    // Set once Initialize succeeded: only then does Terminate write the settings and the list,
    // so a file that failed to load is never overwritten by an empty list.
    bool started_ = false;
};

}  // namespace zoraz::reminders
