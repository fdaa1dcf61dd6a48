// ReminderModule: what every reminder module does the same way, written once. A reminder keeps a
// list of records that name timers of the timer module, keeps it in a data file between runs,
// and speaks through the speech module when "Timer.Expire" names one of its timers.
//
// The settings and the data file are written after every change, not only at Terminate, so a
// crash, a kill or a power cut loses nothing already done. SaveBatch makes one call, one
// reminder or one page's Apply a single save: the data file once (and only when the list or its
// path changed), each changed setting once (the registry store writes a value at a time). A timer a record takes is stored by the timer module
// before this list is written; a timer a record gives up is given back only after this list
// is written (ReleaseLater). So the list on disk never names a timer that is not stored.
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
//   void Removed(const Entry& entry);              // gives its timers back (ReleaseLater)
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
#include "SDK/reminders/save_batch.h"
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
        // Anything still held back goes out now, while the timer module is there to take
        // the references given back.
        if (!releases_.empty())
            Persist();
        SaveBatch::Cancel(this);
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
    HRESULT SetDataFile(const char* path) override
    {
        SaveBatch batch;
        HRESULT hr = SetDataPath(path, &dataFile_);
        if (SUCCEEDED(hr))
            RequestSave();  // the list moves to the new file now, not only at Terminate
        return hr;
    }
    HRESULT GetDataFile(char* buffer) override { return GetDataPath(dataFile_, buffer); }

    // IZorazEventSink
    HRESULT OnEvent(LONG id, LONG param) override
    {
        if (links_.IsTimerExpire(id)) {
            SaveBatch batch;  // what a reminder removes is written once
            Self().Remind(static_cast<ULONG>(param));
        }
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
    ~ReminderModule() { SaveBatch::Cancel(this); }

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
        SaveBatch batch;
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
        RequestSave();  // the counter moved on even when the entry cannot stay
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
        SaveBatch batch;
        RequestSave();  // a failing change may have stored part of the new values
        return Self().Changed(entry, *record);
    }

    HRESULT Remove(ULONG id)
    {
        Entry* entry = list_.Find(id);
        if (entry == nullptr)
            return E_FAIL;
        SaveBatch batch;
        Entry removed = std::move(*entry);
        list_.Free(entry);
        RequestSave();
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

    // Asks for the settings and the data file to be written, once the open batch ends (at once
    // when none is open). Every setter of the module's own settings calls it.
    void RequestSave()
    {
        SaveBatch::Request(this, [this] { Persist(); });
    }

    // Gives a reference on `timerId` back after the list without it is written.
    void ReleaseLater(ULONG timerId)
    {
        releases_.push_back(timerId);
        RequestSave();
    }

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
        written_ = {dataFile_, Traits::Serialize(list_.Live())};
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

    // The write after a change: the data file first (only when it differs from what was last
    // written there), then the settings, so that a new data file path is never stored before
    // the file it names; then the references given up are given back.
    void Persist()
    {
        if (started_) {
            RegKey key = OpenSettingsForWrite(Traits::kModuleName);
            if (key.IsOpen()) {
                std::string bytes = Traits::Serialize(list_.Live());
                if (written_.path != dataFile_ || written_.bytes != bytes) {
                    if (ReplaceDataFile(dataFile_, bytes, nullptr))
                        written_ = {dataFile_, std::move(bytes)};
                }
                Self().WriteSettings(key);
            }
        }
        for (ULONG id : std::exchange(releases_, {}))
            if (Timer() != nullptr)
                Timer()->ReleaseTimer(id);
    }

    ReminderLinks links_;
    ULONG nextId_ = 1;
    std::string dataFile_;
    // What the data file holds as far as this module knows: it is rewritten only when the list
    // or the path changed.
    struct Written {
        std::string path;
        std::string bytes;
    } written_;
    std::vector<ULONG> releases_;  // references to give back once the list is written
    // Set once Initialize succeeded: only then does Terminate write the settings and the list,
    // so a file that failed to load is never overwritten by an empty list.
    bool started_ = false;
};

}  // namespace zoraz::reminders
