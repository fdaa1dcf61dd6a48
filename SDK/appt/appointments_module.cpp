// The appointments reminder module: appointment list, advance timers, reminders, settings,
// data file.
#include "SDK/appt/appointments_module.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "SDK/appt/appointment_records.h"
#include "SDK/appt/appt_file.h"
#include "SDK/reminders/data_file.h"
#include "SDK/reminders/text.h"
#include "framework/module_helpers.h"
#include "framework/settings.h"
#include "interfaces/event_names.h"
#include "interfaces/module_names.h"
#include "platform/clock/local_time.h"

namespace zoraz::appt {
namespace {

constexpr const char* kDataFileName = "appt.dat";

reminders::ReadOutcome LoadAppointments(const std::string& path, std::vector<AppointmentEntry>* list)
{
    std::string bytes;
    reminders::ReadOutcome outcome = reminders::ReadDataFile(path, &bytes, nullptr);
    if (outcome != reminders::ReadOutcome::Read)
        return outcome;
    auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return ParseAppointmentFile(span, list, nullptr) ? reminders::ReadOutcome::Read
                                                     : reminders::ReadOutcome::Failed;
}

}  // namespace

// --- IModule ---------------------------------------------------------------------------------

HRESULT AppointmentsModule::Initialize(IZorazKernel* kernel)
{
    if (kernel == nullptr)
        return E_POINTER;
    if (kernel_)
        return E_UNEXPECTED;
    HRESULT hr = Start(kernel);
    started_ = SUCCEEDED(hr);
    return hr;
}

HRESULT AppointmentsModule::Start(IZorazKernel* kernel)
{
    kernel_ = ComPtr<IZorazKernel>::Share(kernel);
    nextId_ = 1;
    removeOld_ = true;
    appointments_.Clear();
    dataFile_.clear();

    HRESULT hr = reminders::FindOrLoadModule(kernel, CLSID_Timer, &timer_);
    if (FAILED(hr))
        return hr;
    hr = reminders::FindOrLoadModule(kernel, CLSID_TextToSpeech, &speech_);
    if (FAILED(hr))
        return hr;

    hr = kernel->RegisterEvent(kEventAppointmentExpire, &appointmentExpireId_, nullptr);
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

void AppointmentsModule::LoadSettings()
{
    bool existed = false;
    RegKey key = OpenSettingsForRead(kModuleNameAppointments, &existed);
    if (!existed)
        return;
    nextId_ = key.ReadDword("NextID").value_or(1);
    removeOld_ = key.ReadDword("RmOld").value_or(1) != 0;
    std::string path = key.ReadString("ApptsFile").value_or("");
    // A longer path cannot be handed out whole; it is treated as not set.
    if (path.size() <= reminders::kMaxDataPathLength)
        dataFile_ = path;
}

HRESULT AppointmentsModule::LoadDataFile()
{
    std::vector<AppointmentEntry> list;
    reminders::ReadOutcome outcome = reminders::ReadOutcome::Absent;
    if (!dataFile_.empty())
        outcome = LoadAppointments(dataFile_, &list);
    if (outcome == reminders::ReadOutcome::Absent) {
        // No file at the configured path (or none configured): the list lives at the default
        // path from now on. A list already there is loaded rather than overwritten at Terminate.
        dataFile_ = reminders::DefaultDataFile(kDataFileName);
        outcome = LoadAppointments(dataFile_, &list);
    }
    if (outcome == reminders::ReadOutcome::Failed)
        return E_FAIL;
    ULONG highest = 0;
    for (const AppointmentEntry& a : list)
        highest = std::max(highest, a.id);
    // Ids only grow: a list saved with a lost counter must not meet its own ids again.
    if (highest != 0 && nextId_ <= highest)
        nextId_ = highest + 1;
    appointments_.Assign(std::move(list));
    return S_OK;
}

HRESULT AppointmentsModule::Terminate()
{
    eventSink_.Disconnect();
    baseSink_.Disconnect();
    if (kernel_ && appointmentExpireId_ != 0)
        kernel_->UnregisterEvent(appointmentExpireId_);
    appointmentExpireId_ = 0;
    timerExpireId_ = 0;
    kernel_.Reset();
    timer_.Reset();
    speech_.Reset();
    if (started_)
        Save();
    started_ = false;
    appointments_.Clear();
    return S_OK;
}

void AppointmentsModule::Save()
{
    appointments_.Compact();
    RegKey key = OpenSettingsForWrite(kModuleNameAppointments);
    if (!key.IsOpen())
        return;
    key.WriteDword("RmOld", removeOld_ ? 1 : 0);
    key.WriteDword("NextID", nextId_);
    key.WriteString("ApptsFile", dataFile_);
    std::vector<AppointmentEntry> live = appointments_.Live();
    // A failed write leaves the previous file whole; nothing more can be done at this point.
    reminders::ReplaceDataFile(dataFile_, SerializeAppointmentFile(live), nullptr);
}

HRESULT AppointmentsModule::GetClassID(CLSID* clsid)
{
    return CopyClassId(CLSID_Appointments, clsid);
}

HRESULT AppointmentsModule::GetName(char* buffer, int size)
{
    return CopyModuleName(kModuleNameAppointments, buffer, size);
}

HRESULT AppointmentsModule::GetPages(CAUUID* pages)
{
    return ReturnPages(pages, {&CLSID_ApptPropPage1, &CLSID_ApptPropPage2});
}

// --- IAppointmentReminder ----------------------------------------------------------------------

HRESULT AppointmentsModule::GetAppointmentCount(ULONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = appointments_.LiveCount();
    return S_OK;
}

HRESULT AppointmentsModule::EnumAppointments(IEnumZorazReminders** e)
{
    if (e == nullptr)
        return E_POINTER;
    appointments_.Compact();
    return AppointmentEnumerator::Create(appointments_.Live(), e);
}

HRESULT AppointmentsModule::AddAppointment(AppointmentRecord* record)
{
    if (record == nullptr)
        return E_POINTER;
    if (nextId_ == 0)
        return E_FAIL;  // every id has been used
    AppointmentEntry* slot = appointments_.TakeFree();
    if (slot == nullptr)
        return E_OUTOFMEMORY;
    slot->timeTimer = record->timeTimer;
    slot->description = reminders::FromCString(record->description);
    slot->advance = record->advance;
    slot->advanceTimer = 0;
    slot->id = nextId_++;
    appointments_.Adopted();
    ULONG id = slot->id;
    record->id = id;

    HRESULT hr = CreateAdvanceTimer(id);
    if (FAILED(hr)) {
        // Nothing half-made stays behind: the caller can add the appointment again.
        if (AppointmentEntry* added = appointments_.Find(id))
            appointments_.Free(added);
        record->id = 0;
        return hr;
    }
    return S_OK;
}

HRESULT AppointmentsModule::ChangeAppointment(const AppointmentRecord* record)
{
    if (record == nullptr)
        return E_POINTER;
    AppointmentEntry* a = appointments_.Find(record->id);
    if (a == nullptr)
        return E_FAIL;
    a->timeTimer = record->timeTimer;
    a->description = reminders::FromCString(record->description);
    ULONG oldAdvanceTimer = std::exchange(a->advanceTimer, 0);
    a->advance = record->advance;
    if (oldAdvanceTimer != 0 && timer_)
        timer_->ReleaseTimer(oldAdvanceTimer);
    return CreateAdvanceTimer(record->id);
}

HRESULT AppointmentsModule::CreateAdvanceTimer(ULONG appointmentId)
{
    AppointmentEntry* a = appointments_.Find(appointmentId);
    if (a == nullptr)
        return E_FAIL;
    a->advanceTimer = 0;
    if (a->advance == 0)
        return S_OK;
    if (!timer_)
        return E_UNEXPECTED;

    TimerRecord time{};
    time.id = a->timeTimer;
    HRESULT hr = timer_->GetTimer(&time);
    if (FAILED(hr))
        return hr;
    int64_t ticks = 0;
    TimerRecord advance{};  // a new one-shot timer: period, stop after, references and id all 0
    if (!clock::SystemTimeToTicks(time.nextExpiry, &ticks) ||
        !clock::TicksToSystemTime(ticks - static_cast<int64_t>(a->advance) * clock::kTicksPerSecond,
                                      &advance.nextExpiry))
        return E_FAIL;
    hr = timer_->AddTimer(&advance);
    if (FAILED(hr))
        return hr;
    // Adding a timer runs a scheduling pass, whose expiries may have removed this very
    // appointment: then nobody is left to hold the new timer.
    a = appointments_.Find(appointmentId);
    if (a == nullptr) {
        timer_->ReleaseTimer(advance.id);
        return S_OK;
    }
    a->advanceTimer = advance.id;
    return S_OK;
}

HRESULT AppointmentsModule::RemoveAppointment(ULONG id)
{
    AppointmentEntry* a = appointments_.Find(id);
    if (a == nullptr)
        return E_FAIL;
    ULONG advanceTimer = a->advanceTimer;
    appointments_.Free(a);
    if (advanceTimer != 0 && timer_)
        timer_->ReleaseTimer(advanceTimer);
    return S_OK;
}

HRESULT AppointmentsModule::GetAppointment(AppointmentRecord* record)
{
    if (record == nullptr)
        return E_POINTER;
    AppointmentEntry* a = appointments_.Find(record->id);
    if (a == nullptr)
        return E_FAIL;
    return AppointmentRecordTraits::ToRecord(*a, record);
}

HRESULT AppointmentsModule::SetRemoveOld(BOOL on)
{
    removeOld_ = on != 0;
    return S_OK;
}

HRESULT AppointmentsModule::IsRemoveOld()
{
    return removeOld_ ? S_OK : S_FALSE;
}

HRESULT AppointmentsModule::SetDataFile(const char* path)
{
    if (path == nullptr)
        return E_POINTER;
    if (std::strlen(path) > reminders::kMaxDataPathLength)
        return E_INVALIDARG;
    dataFile_ = path;
    return S_OK;
}

HRESULT AppointmentsModule::GetDataFile(char* buffer)
{
    return reminders::CopyToBuffer(dataFile_, buffer, kZorazPathSize);
}

// --- Events ----------------------------------------------------------------------------------

HRESULT AppointmentsModule::OnEvent(LONG id, LONG param)
{
    if (timerExpireId_ != 0 && id == timerExpireId_)
        OnTimerExpired(static_cast<ULONG>(param));
    return S_OK;
}

void AppointmentsModule::OnTimerExpired(ULONG timerId)
{
    if (timerId == 0)
        return;
    // By index: removals only free slots, so the scan goes on safely past them.
    for (size_t i = 0; i < appointments_.Capacity(); ++i) {
        const AppointmentEntry a = appointments_.At(i);
        if (a.id == 0)
            continue;
        if (a.timeTimer == timerId) {
            Speak(a.description);
            if (removeOld_)
                RemoveAppointment(a.id);
        } else if (a.advanceTimer == timerId) {
            // The reminder ahead of time: the appointment itself stays until its time.
            Speak(a.description);
        }
    }
}

void AppointmentsModule::Speak(const std::optional<std::string>& description)
{
    if (!speech_)
        return;
    std::u16string text = reminders::Utf8ToUtf16(description.value_or(""));
    speech_->Speak(text.c_str());
}

HRESULT AppointmentsModule::OnNewEvent(const char* name)
{
    if (name != nullptr && std::strcmp(name, kEventTimerExpire) == 0)
        timerExpireId_ = reminders::LookUpEventId(kernel_.Get(), kEventTimerExpire);
    return S_OK;
}

HRESULT AppointmentsModule::OnRemoveEvent(const char* name)
{
    if (name != nullptr && std::strcmp(name, kEventTimerExpire) == 0)
        timerExpireId_ = 0;
    return S_OK;
}

}  // namespace zoraz::appt
