// The appointments reminder module: its settings, the advance timers and the reminder.
#include "SDK/appt/appointments_module.h"

#include <utility>

#include "SDK/reminders/text.h"
#include "platform/clock/local_time.h"

namespace zoraz::appt {

// --- Settings --------------------------------------------------------------------------------

void AppointmentsModule::ResetSettings()
{
    removeOld_ = true;
}

void AppointmentsModule::ReadSettings(RegKey& key, bool existed)
{
    if (existed)
        removeOld_ = key.ReadDword("RmOld").value_or(1) != 0;
}

void AppointmentsModule::WriteSettings(RegKey& key)
{
    key.WriteDword("RmOld", removeOld_ ? 1 : 0);
    WriteNextId(key);
    WriteDataFile(key);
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

// --- Appointments and their advance timers -----------------------------------------------------

HRESULT AppointmentsModule::Changed(AppointmentEntry* a, const AppointmentRecord& record)
{
    a->timeTimer = record.timeTimer;
    a->description = reminders::FromCString(record.description);
    ULONG oldAdvanceTimer = std::exchange(a->advanceTimer, 0);
    a->advance = record.advance;
    if (oldAdvanceTimer != 0 && Timer() != nullptr)
        Timer()->ReleaseTimer(oldAdvanceTimer);
    return CreateAdvanceTimer(record.id);
}

void AppointmentsModule::Removed(const AppointmentEntry& a)
{
    if (a.advanceTimer != 0 && Timer() != nullptr)
        Timer()->ReleaseTimer(a.advanceTimer);
}

HRESULT AppointmentsModule::CreateAdvanceTimer(ULONG appointmentId)
{
    AppointmentEntry* a = list_.Find(appointmentId);
    if (a == nullptr)
        return E_FAIL;
    a->advanceTimer = 0;
    if (a->advance == 0)
        return S_OK;
    if (Timer() == nullptr)
        return E_UNEXPECTED;

    TimerRecord time{};
    time.id = a->timeTimer;
    HRESULT hr = Timer()->GetTimer(&time);
    if (FAILED(hr))
        return hr;
    int64_t ticks = 0;
    TimerRecord advance{};  // a new one-shot timer: period, stop after, references and id all 0
    if (!clock::SystemTimeToTicks(time.nextExpiry, &ticks) ||
        !clock::TicksToSystemTime(ticks - static_cast<int64_t>(a->advance) * clock::kTicksPerSecond,
                                  &advance.nextExpiry))
        return E_FAIL;
    hr = Timer()->AddTimer(&advance);
    if (FAILED(hr))
        return hr;
    // Adding a timer runs a scheduling pass, whose expiries may have removed this very
    // appointment: then nobody is left to hold the new timer.
    a = list_.Find(appointmentId);
    if (a == nullptr) {
        Timer()->ReleaseTimer(advance.id);
        return S_OK;
    }
    a->advanceTimer = advance.id;
    return S_OK;
}

// --- The reminder ------------------------------------------------------------------------------

void AppointmentsModule::Remind(ULONG timerId)
{
    if (timerId == 0)
        return;
    // By index: removals only free slots, so the scan goes on safely past them.
    for (size_t i = 0; i < list_.Capacity(); ++i) {
        const AppointmentEntry a = list_.At(i);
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
    if (Speech() == nullptr)
        return;
    std::u16string text = reminders::Utf8ToUtf16(description.value_or(""));
    Speech()->Speak(text.c_str());
}

}  // namespace zoraz::appt
