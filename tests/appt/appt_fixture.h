// The appointment tests' fixture: Datewise loaded through the real kernel with its timer and
// speech modules, and helpers to make appointments. AppointmentsKind names the module for the
// cases every reminder shares.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SDK/appt/appointment_entry.h"
#include "interfaces/appointment.h"
#include "interfaces/ids.h"
#include "tests/reminders_support/reminder_module_fixture.h"

namespace appttest {

// An appointment as GetAppointment reports it (description "(null)" when none).
struct Appointment {
    ULONG id = 0;
    ULONG timeTimer = 0;
    ULONG advance = 0;
    std::string description;
    bool operator==(const Appointment&) const = default;
};
void PrintTo(const Appointment& a, std::ostream* os);

struct AppointmentsKind {
    using Interface = IAppointmentReminder;
    using Record = AppointmentRecord;
    using EnumInterface = IEnumZorazReminders;
    using Entry = zoraz::appt::AppointmentEntry;
    using Shown = Appointment;

    static constexpr const char* kServer = "Datewise.so";
    static constexpr const char* kSettingsKey = "Software\\Korvane\\Appointments Reminder";
    static constexpr const char* kDataFileValue = "ApptsFile";
    static constexpr const char* kDefaultFileName = "appt.dat";
    static constexpr const char* kListName = "appointments";
    static constexpr ULONG kConfiguredNextId = 2;
    static constexpr HRESULT kNullRecordResult = E_POINTER;
    static const CLSID& ClassId() { return CLSID_Appointments; }

    static HRESULT Count(Interface* m, ULONG* count) { return m->GetAppointmentCount(count); }
    static HRESULT Enumerate(Interface* m, EnumInterface** e) { return m->EnumAppointments(e); }
    static HRESULT Add(Interface* m, Record* r) { return m->AddAppointment(r); }
    static HRESULT Change(Interface* m, const Record* r) { return m->ChangeAppointment(r); }
    static HRESULT Remove(Interface* m, ULONG id) { return m->RemoveAppointment(id); }
    static HRESULT Get(Interface* m, Record* r) { return m->GetAppointment(r); }
    static void Free(Record& r);

    // A new appointment with the description `text`, no time and no advance; its id.
    static ULONG Add(Interface* m, std::optional<std::string> text);
    static const char* Text(const Record& r) { return r.description; }
    static Appointment Read(Interface* m, ULONG id);

    // A data file with one appointment described `text`, and what the module then reports.
    static std::string OneEntryFile(ULONG id, const std::string& text);
    static Appointment OneEntryShown(ULONG id, const std::string& text) { return {id, 0, 0, text}; }
    static std::vector<std::string> BadFiles();
    static bool Parse(const std::string& bytes, std::vector<Entry>* list);
};

class AppointmentTest : public remindertest::ReminderModuleTest<AppointmentsKind> {
public:
    using Appointment = appttest::Appointment;

protected:
    ULONG AddAppointment(ULONG timeTimer, std::optional<std::string> description, ULONG advance = 0);
    HRESULT ChangeAppointment(ULONG id, ULONG timeTimer, std::optional<std::string> description, ULONG advance);
    Appointment GetAppointment(ULONG id) { return AppointmentsKind::Read(appt_.Get(), id); }
    std::vector<Appointment> AllAppointments();
    // The ids of the timer module's timers, in its list order.
    std::vector<ULONG> TimerIds();

    ComPtr<IAppointmentReminder>& appt_ = module_;
};

}  // namespace appttest
