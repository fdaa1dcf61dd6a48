// The medication reminder module: pill list, timer references, reminders, settings, data file.
#include "SDK/med/medication_module.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "SDK/med/pill_file.h"
#include "SDK/med/pill_records.h"
#include "SDK/med/prompt.h"
#include "SDK/reminders/data_file.h"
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

// Loads a data file into `*list`: Read, Absent (no file there) or Failed (unreadable, malformed).
reminders::ReadOutcome LoadPills(const std::string& path, std::vector<PillEntry>* list)
{
    std::string bytes;
    reminders::ReadOutcome outcome = reminders::ReadDataFile(path, &bytes, nullptr);
    if (outcome != reminders::ReadOutcome::Read)
        return outcome;
    auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return ParsePillFile(span, list, nullptr) ? reminders::ReadOutcome::Read : reminders::ReadOutcome::Failed;
}

}  // namespace

// --- IModule ---------------------------------------------------------------------------------

HRESULT MedicationModule::Initialize(IZorazKernel* kernel)
{
    if (kernel == nullptr)
        return E_POINTER;
    if (kernel_)
        return E_UNEXPECTED;
    HRESULT hr = Start(kernel);
    started_ = SUCCEEDED(hr);
    return hr;
}

HRESULT MedicationModule::Start(IZorazKernel* kernel)
{
    kernel_ = ComPtr<IZorazKernel>::Share(kernel);
    nextId_ = 1;
    repeats_ = 1;
    pills_.Clear();
    dataFile_.clear();

    HRESULT hr = reminders::FindOrLoadModule(kernel, CLSID_Timer, &timer_);
    if (FAILED(hr))
        return hr;
    hr = reminders::FindOrLoadModule(kernel, CLSID_TextToSpeech, &speech_);
    if (FAILED(hr))
        return hr;

    hr = kernel->RegisterEvent(kEventMedicationExpire, &medicationExpireId_, nullptr);
    if (FAILED(hr))
        return hr;
    hr = kernel->GetEventId(kEventTimerExpire, &timerExpireId_, nullptr);
    if (FAILED(hr))
        return hr;

    LoadSettings();
    hr = LoadDataFile();
    if (FAILED(hr))
        return hr;

    IUnknown* self = Identity();
    hr = eventSink_.Connect(kernel, IID_IZorazEventSink, self);
    if (FAILED(hr))
        return hr;
    return baseSink_.Connect(kernel, IID_IZorazBaseEvents, self);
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
    std::string path = key.ReadString("PillFile").value_or("");
    // A longer path cannot be handed out whole; it is treated as not set.
    if (path.size() <= reminders::kMaxDataPathLength)
        dataFile_ = path;
}

HRESULT MedicationModule::LoadDataFile()
{
    std::vector<PillEntry> list;
    reminders::ReadOutcome outcome = reminders::ReadOutcome::Absent;
    if (!dataFile_.empty())
        outcome = LoadPills(dataFile_, &list);
    if (outcome == reminders::ReadOutcome::Absent) {
        // No file at the configured path (or none configured): the list lives at the default
        // path from now on. A list already there is loaded rather than overwritten at Terminate.
        dataFile_ = reminders::DefaultDataFile(kDataFileName);
        outcome = LoadPills(dataFile_, &list);
    }
    if (outcome == reminders::ReadOutcome::Failed)
        return E_FAIL;
    ULONG highest = 0;
    for (const PillEntry& p : list)
        highest = std::max(highest, p.id);
    // Ids only grow: a list saved with a lost counter must not meet its own ids again.
    if (highest != 0 && nextId_ <= highest)
        nextId_ = highest + 1;
    pills_.Assign(std::move(list));
    return S_OK;
}

HRESULT MedicationModule::Terminate()
{
    eventSink_.Disconnect();
    baseSink_.Disconnect();
    if (kernel_ && medicationExpireId_ != 0)
        kernel_->UnregisterEvent(medicationExpireId_);
    medicationExpireId_ = 0;
    timerExpireId_ = 0;
    kernel_.Reset();
    timer_.Reset();
    speech_.Reset();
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
    if (timer_)
        for (int i = 0; i < added.count; ++i)
            timer_->AddRefTimer(added.timerIds[i]);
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
    if (!timer_)
        return S_OK;
    for (const auto& [id, n] : before)
        for (int k = CountOf(after, id); k < n; ++k)
            timer_->ReleaseTimer(id);
    for (const auto& [id, n] : after)
        for (int k = CountOf(before, id); k < n; ++k)
            timer_->AddRefTimer(id);
    return S_OK;
}

HRESULT MedicationModule::RemovePill(ULONG id)
{
    PillEntry* pill = pills_.Find(id);
    if (pill == nullptr)
        return E_FAIL;
    PillEntry removed = std::move(*pill);
    pills_.Free(pill);
    if (timer_)
        for (int i = 0; i < removed.count; ++i)
            timer_->ReleaseTimer(removed.timerIds[i]);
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
    if (path == nullptr)
        return E_POINTER;
    if (std::strlen(path) > reminders::kMaxDataPathLength)
        return E_INVALIDARG;
    dataFile_ = path;
    return S_OK;
}

HRESULT MedicationModule::GetDataFile(char* buffer)
{
    return reminders::CopyToBuffer(dataFile_, buffer, kZorazPathSize);
}

// --- Events ----------------------------------------------------------------------------------

HRESULT MedicationModule::OnEvent(LONG id, LONG param)
{
    if (timerExpireId_ != 0 && id == timerExpireId_)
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
            for (ULONG r = 0; r < repeats_ && speech_; ++r)
                speech_->Speak(text.c_str());
        }
    }
}

HRESULT MedicationModule::OnNewEvent(const char* name)
{
    if (name != nullptr && std::strcmp(name, kEventTimerExpire) == 0)
        timerExpireId_ = reminders::LookUpEventId(kernel_.Get(), kEventTimerExpire);
    return S_OK;
}

HRESULT MedicationModule::OnRemoveEvent(const char* name)
{
    if (name != nullptr && std::strcmp(name, kEventTimerExpire) == 0)
        timerExpireId_ = 0;
    return S_OK;
}

}  // namespace zoraz::med
