// The medication reminder module: pill list, timer references, reminders, settings, data file.
#include "SDK/med/medication_module.h"

#include <algorithm>

#include "SDK/med/pill_file.h"
#include "SDK/med/pill_records.h"
#include "SDK/med/prompt.h"
#include "SDK/reminders/list_file.h"
#include "SDK/reminders/text.h"
#include "framework/module_helpers.h"
#include "framework/settings.h"
#include "interfaces/event_names.h"
#include "interfaces/module_names.h"

namespace zoraz::med {
namespace {

constexpr const char* kDataFileName = "pills.dat";

// How often each timer id occurs among the first `count` ids.
std::vector<std::pair<ULONG, int>> Tally(const ULONG* ids, int count)
{
    std::vector<std::pair<ULONG, int>> tally;
    for (int i = 0; i < count; ++i) {
        auto it = std::find_if(tally.begin(), tally.end(), [&](auto& t) { return t.first == ids[i]; });
        if (it == tally.end())
            tally.push_back({ids[i], 1});
        else
            ++it->second;
    }
    return tally;
}

int CountOf(const std::vector<std::pair<ULONG, int>>& tally, ULONG id)
{
    for (const auto& [value, n] : tally)
        if (value == id)
            return n;
    return 0;
}

}  // namespace

// --- IModule ---------------------------------------------------------------------------------

HRESULT MedicationModule::Initialize(IZorazKernel* kernel)
{
    if (kernel == nullptr)
        return E_POINTER;
    if (links_.IsOpen())
        return E_UNEXPECTED;
    HRESULT hr = Start(kernel);
    started_ = SUCCEEDED(hr);
    return hr;
}

HRESULT MedicationModule::Start(IZorazKernel* kernel)
{
    nextId_ = 1;
    repeats_ = 1;
    pills_.Clear();
    dataFile_.clear();
    HRESULT hr = links_.Open(kernel, kEventMedicationExpire);
    if (FAILED(hr))
        return hr;
    LoadSettings();
    hr = LoadDataFile();
    if (FAILED(hr))
        return hr;
    return links_.Subscribe(Identity());
}

void MedicationModule::LoadSettings()
{
    bool existed = false;
    RegKey key = OpenSettingsForRead(kModuleNameMedication, &existed);
    prompt_ = kDefaultPrompt;
    if (!existed)
        return;
    nextId_ = key.ReadDword("NextID").value_or(1);
    repeats_ = key.ReadDword("Repeats").value_or(1);
    if (auto prompt = key.ReadString("Prompt"))
        prompt_ = reminders::CutUtf8(*prompt, kMaxPromptBytes);
    reminders::TakeStoredDataPath(key.ReadString("PillFile").value_or(""), &dataFile_);
}

HRESULT MedicationModule::LoadDataFile()
{
    std::vector<PillEntry> list;
    if (!reminders::LoadListFile(&dataFile_, kDataFileName, &ParsePillFile, &list))
        return E_FAIL;
    reminders::KeepNextIdAbove(list, &nextId_);
    pills_.Assign(std::move(list));
    return S_OK;
}

HRESULT MedicationModule::Terminate()
{
    links_.Close();
    if (started_)
        Save();
    started_ = false;
    ReleaseAll();
    return S_OK;
}

void MedicationModule::Save()
{
    pills_.Compact();
    RegKey key = OpenSettingsForWrite(kModuleNameMedication);
    if (!key.IsOpen())
        return;
    key.WriteDword("NextID", nextId_);
    key.WriteDword("Repeats", repeats_);
    if (prompt_)
        key.WriteString("Prompt", *prompt_);
    else
        key.DeleteValue("Prompt");  // no prompt: the next start uses the default again
    key.WriteString("PillFile", dataFile_);
    std::vector<PillEntry> live = pills_.Live();
    // A failed write leaves the previous file whole; nothing more can be done at this point.
    reminders::ReplaceDataFile(dataFile_, SerializePillFile(live), nullptr);
}

void MedicationModule::ReleaseAll()
{
    pills_.Clear();
    prompt_.reset();
}

HRESULT MedicationModule::GetClassID(CLSID* clsid)
{
    return CopyClassId(CLSID_Medication, clsid);
}

HRESULT MedicationModule::GetName(char* buffer, int size)
{
    return CopyModuleName(kModuleNameMedication, buffer, size);
}

HRESULT MedicationModule::GetPages(CAUUID* pages)
{
    return ReturnPages(pages, {&CLSID_MedPropPage1, &CLSID_MedPropPage2});
}

// --- IMedicationReminder -----------------------------------------------------------------------

HRESULT MedicationModule::GetPillCount(ULONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = pills_.LiveCount();
    return S_OK;
}

HRESULT MedicationModule::EnumPills(IEnumZorazPills** e)
{
    if (e == nullptr)
        return E_POINTER;
    pills_.Compact();
    return PillEnumerator::Create(pills_.Live(), e);
}

HRESULT MedicationModule::AddPill(PillRecord* record)
{
    if (record == nullptr)
        return E_POINTER;
    if (record->count > kMaxPillTimers)
        return E_INVALIDARG;
    if (nextId_ == 0)
        return E_FAIL;  // every id has been used
    PillEntry entry = FromRecord(*record);
    PillEntry* slot = pills_.TakeFree();
    if (slot == nullptr)
        return E_OUTOFMEMORY;
    entry.id = nextId_++;
    *slot = std::move(entry);
    pills_.Adopted();
    record->id = slot->id;
    // Copy the ids first: the timer module may call back into this module while it works.
    PillEntry added = *slot;
    if (links_.Timer() != nullptr)
        for (int i = 0; i < added.count; ++i)
            links_.Timer()->AddRefTimer(added.timerIds[i]);
    return S_OK;
}

HRESULT MedicationModule::ChangePill(const PillRecord* record)
{
    if (record == nullptr)
        return E_POINTER;
    if (record->count > kMaxPillTimers)
        return E_INVALIDARG;
    PillEntry* pill = pills_.Find(record->id);
    if (pill == nullptr)
        return E_FAIL;
    PillEntry next = FromRecord(*record);
    pill->name = std::move(next.name);
    pill->description = std::move(next.description);

    // Each listing of a timer holds one reference, so only the difference in how often each id
    // is listed is taken or given back; an id in both lists is left alone.
    auto before = Tally(pill->timerIds.data(), pill->count);
    auto after = Tally(next.timerIds.data(), next.count);
    pill->count = next.count;
    pill->timerIds = next.timerIds;
    if (links_.Timer() == nullptr)
        return S_OK;
    for (const auto& [id, n] : before)
        for (int k = CountOf(after, id); k < n; ++k)
            links_.Timer()->ReleaseTimer(id);
    for (const auto& [id, n] : after)
        for (int k = CountOf(before, id); k < n; ++k)
            links_.Timer()->AddRefTimer(id);
    return S_OK;
}

HRESULT MedicationModule::RemovePill(ULONG id)
{
    PillEntry* pill = pills_.Find(id);
    if (pill == nullptr)
        return E_FAIL;
    PillEntry removed = std::move(*pill);
    pills_.Free(pill);
    if (links_.Timer() != nullptr)
        for (int i = 0; i < removed.count; ++i)
            links_.Timer()->ReleaseTimer(removed.timerIds[i]);
    return S_OK;
}

HRESULT MedicationModule::GetPill(PillRecord* record)
{
    if (record == nullptr)
        return E_INVALIDARG;
    PillEntry* pill = pills_.Find(record->id);
    if (pill == nullptr)
        return E_FAIL;
    return PillRecordTraits::ToRecord(*pill, record);
}

HRESULT MedicationModule::SetRepeats(ULONG repeats)
{
    repeats_ = repeats;
    return S_OK;
}

HRESULT MedicationModule::GetRepeats(ULONG* repeats)
{
    if (repeats == nullptr)
        return E_INVALIDARG;
    *repeats = repeats_;
    return S_OK;
}

HRESULT MedicationModule::SetPrompt(const char* prompt)
{
    prompt_ = reminders::FromCString(prompt);
    return S_OK;
}

HRESULT MedicationModule::GetPrompt(char* buffer, int size)
{
    if (!prompt_)
        return S_FALSE;
    return reminders::CopyToBuffer(*prompt_, buffer, size);
}

HRESULT MedicationModule::SetDataFile(const char* path)
{
    return reminders::SetDataPath(path, &dataFile_);
}

HRESULT MedicationModule::GetDataFile(char* buffer)
{
    return reminders::GetDataPath(dataFile_, buffer);
}

// --- Events ----------------------------------------------------------------------------------

HRESULT MedicationModule::OnEvent(LONG id, LONG param)
{
    if (links_.IsTimerExpire(id))
        Remind(static_cast<ULONG>(param));
    return S_OK;
}

void MedicationModule::Remind(ULONG timerId)
{
    for (size_t i = 0; i < pills_.Capacity(); ++i) {
        const PillEntry pill = pills_.At(i);  // a copy: speaking must not depend on the list
        if (pill.id == 0)
            continue;
        for (int k = 0; k < pill.count; ++k) {
            if (pill.timerIds[k] != timerId)
                continue;
            std::u16string text = reminders::Utf8ToUtf16(ExpandPrompt(prompt_, pill.name, pill.description));
            for (ULONG r = 0; r < repeats_ && links_.Speech() != nullptr; ++r)
                links_.Speech()->Speak(text.c_str());
        }
    }
}

HRESULT MedicationModule::OnNewEvent(const char* name)
{
    links_.OnNewEvent(name);
    return S_OK;
}

HRESULT MedicationModule::OnRemoveEvent(const char* name)
{
    links_.OnRemoveEvent(name);
    return S_OK;
}

}  // namespace zoraz::med
