// The appointments reminder module: appointment list, advance timers, reminders, settings,
// data file.
#include "SDK/appt/appointments_module.h"

#include <utility>

#include "SDK/appt/appointment_records.h"
#include "SDK/appt/appt_file.h"
#include "SDK/reminders/list_file.h"
#include "SDK/reminders/text.h"
#include "framework/module_helpers.h"
#include "framework/settings.h"
#include "interfaces/event_names.h"
#include "interfaces/module_names.h"
#include "platform/clock/local_time.h"

namespace zoraz::appt {
namespace {

constexpr const char* kDataFileName = "appt.dat";

}  // namespace

// --- IModule ---------------------------------------------------------------------------------

HRESULT AppointmentsModule::Initialize(IZorazKernel* kernel)
{
    if (kernel == nullptr)
        return E_POINTER;
    if (links_.IsOpen())
        return E_UNEXPECTED;
    HRESULT hr = Start(kernel);
    started_ = SUCCEEDED(hr);
    return hr;
}

HRESULT AppointmentsModule::Start(IZorazKernel* kernel)
{
    nextId_ = 1;
    removeOld_ = true;
    appointments_.Clear();
    dataFile_.clear();
    HRESULT hr = links_.Open(kernel, kEventAppointmentExpire);
    if (FAILED(hr))
        return hr;
    LoadSettings();
    hr = LoadDataFile();
    if (FAILED(hr))
        return hr;
    return links_.Subscribe(Identity());
}

void AppointmentsModule::LoadSettings()
{
    bool existed = false;
    RegKey key = OpenSettingsForRead(kModuleNameAppointments, &existed);
    if (!existed)
        return;
    nextId_ = key.ReadDword("NextID").value_or(1);
    removeOld_ = key.ReadDword("RmOld").value_or(1) != 0;
    reminders::TakeStoredDataPath(key.ReadString("ApptsFile").value_or(""), &dataFile_);
}

HRESULT AppointmentsModule::LoadDataFile()
{
    std::vector<AppointmentEntry> list;
    if (!reminders::LoadListFile(&dataFile_, kDataFileName, &ParseAppointmentFile, &list))
        return E_FAIL;
    reminders::KeepNextIdAbove(list, &nextId_);
    appointments_.Assign(std::move(list));
    return S_OK;
}

HRESULT AppointmentsModule::Terminate()
{
    links_.Close();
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
    if (oldAdvanceTimer != 0 && links_.Timer() != nullptr)
        links_.Timer()->ReleaseTimer(oldAdvanceTimer);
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
    if (links_.Timer() == nullptr)
        return E_UNEXPECTED;

    TimerRecord time{};
    time.id = a->timeTimer;
    HRESULT hr = links_.Timer()->GetTimer(&time);
    if (FAILED(hr))
        return hr;
    int64_t ticks = 0;
    TimerRecord advance{};  // a new one-shot timer: period, stop after, references and id all 0
    if (!clock::SystemTimeToTicks(time.nextExpiry, &ticks) ||
        !clock::TicksToSystemTime(ticks - static_cast<int64_t>(a->advance) * clock::kTicksPerSecond,
                                      &advance.nextExpiry))
        return E_FAIL;
    hr = links_.Timer()->AddTimer(&advance);
    if (FAILED(hr))
        return hr;
    // Adding a timer runs a scheduling pass, whose expiries may have removed this very
    // appointment: then nobody is left to hold the new timer.
    a = appointments_.Find(appointmentId);
    if (a == nullptr) {
        links_.Timer()->ReleaseTimer(advance.id);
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
    if (advanceTimer != 0 && links_.Timer() != nullptr)
        links_.Timer()->ReleaseTimer(advanceTimer);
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
    return reminders::SetDataPath(path, &dataFile_);
}

HRESULT AppointmentsModule::GetDataFile(char* buffer)
{
    return reminders::GetDataPath(dataFile_, buffer);
}

// --- Events ----------------------------------------------------------------------------------

HRESULT AppointmentsModule::OnEvent(LONG id, LONG param)
{
    if (links_.IsTimerExpire(id))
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
    if (links_.Speech() == nullptr)
        return;
    std::u16string text = reminders::Utf8ToUtf16(description.value_or(""));
    links_.Speech()->Speak(text.c_str());
}

HRESULT AppointmentsModule::OnNewEvent(const char* name)
{
    links_.OnNewEvent(name);
    return S_OK;
}

HRESULT AppointmentsModule::OnRemoveEvent(const char* name)
{
    links_.OnRemoveEvent(name);
    return S_OK;
}

}  // namespace zoraz::appt
