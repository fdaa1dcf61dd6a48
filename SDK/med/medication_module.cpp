// The medication reminder module: its settings, the pills' timer references and the reminder.
#include "SDK/med/medication_module.h"

#include <algorithm>

#include "SDK/med/prompt.h"
#include "SDK/reminders/text.h"

namespace zoraz::med {
namespace {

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

// --- Settings --------------------------------------------------------------------------------

void MedicationModule::ResetSettings()
{
    repeats_ = 1;
}

void MedicationModule::ReadSettings(RegKey& key, bool existed)
{
    prompt_ = kDefaultPrompt;
    if (!existed)
        return;
    repeats_ = key.ReadDword("Repeats").value_or(1);
    if (auto prompt = key.ReadString("Prompt"))
        prompt_ = reminders::CutUtf8(*prompt, kMaxPromptBytes);
}

void MedicationModule::WriteSettings(RegKey& key)
{
    WriteNextId(key);
    key.WriteDword("Repeats", repeats_);
    if (prompt_)
        key.WriteString("Prompt", *prompt_);
    else
        key.DeleteValue("Prompt");  // no prompt: the next start uses the default again
    WriteDataFile(key);
}

void MedicationModule::Stopped()
{
    prompt_.reset();
}

// --- Pills and their timers --------------------------------------------------------------------

HRESULT MedicationModule::CheckRecord(const PillRecord& record)
{
    return record.count > kMaxPillTimers ? E_INVALIDARG : S_OK;
}

HRESULT MedicationModule::Added(ULONG id)
{
    // Copy the ids first: the timer module may call back into this module while it works.
    PillEntry added = *list_.Find(id);
    if (Timer() != nullptr)
        for (int i = 0; i < added.count; ++i)
            Timer()->AddRefTimer(added.timerIds[i]);
    return S_OK;
}

HRESULT MedicationModule::Changed(PillEntry* pill, const PillRecord& record)
{
    PillEntry next = FromRecord(record);
    pill->name = std::move(next.name);
    pill->description = std::move(next.description);

    // Each listing of a timer holds one reference, so only the difference in how often each id
    // is listed is taken or given back; an id in both lists is left alone.
    auto before = Tally(pill->timerIds.data(), pill->count);
    auto after = Tally(next.timerIds.data(), next.count);
    pill->count = next.count;
    pill->timerIds = next.timerIds;
    if (Timer() == nullptr)
        return S_OK;
    for (const auto& [id, n] : before)
        for (int k = CountOf(after, id); k < n; ++k)
            Timer()->ReleaseTimer(id);
    for (const auto& [id, n] : after)
        for (int k = CountOf(before, id); k < n; ++k)
            Timer()->AddRefTimer(id);
    return S_OK;
}

void MedicationModule::Removed(const PillEntry& pill)
{
    if (Timer() != nullptr)
        for (int i = 0; i < pill.count; ++i)
            Timer()->ReleaseTimer(pill.timerIds[i]);
}

// --- Repeats and prompt ------------------------------------------------------------------------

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

// --- The reminder ------------------------------------------------------------------------------

void MedicationModule::Remind(ULONG timerId)
{
    for (size_t i = 0; i < list_.Capacity(); ++i) {
        const PillEntry pill = list_.At(i);  // a copy: speaking must not depend on the list
        if (pill.id == 0)
            continue;
        for (int k = 0; k < pill.count; ++k) {
            if (pill.timerIds[k] != timerId)
                continue;
            std::u16string text = reminders::Utf8ToUtf16(ExpandPrompt(prompt_, pill.name, pill.description));
            for (ULONG r = 0; r < repeats_ && Speech() != nullptr; ++r)
                Speech()->Speak(text.c_str());
        }
    }
}

}  // namespace zoraz::med
