// Datewise: the appointments reminder's server: its class table (module, then its two pages)
// and the four server exports.
#include "SDK/appt/appointment_page.h"
#include "SDK/appt/appointments_module.h"
#include "SDK/appt/appt_settings_page.h"
#include "framework/class_table.h"
#include "interfaces/module_names.h"

namespace {

constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_Appointments, "Zoraz.Appointments.1", "Zoraz.Appointments", "QBX Zoraz Appointments Reminder",
     &zoraz::CreateInstance<zoraz::appt::AppointmentsModule>},
    {&CLSID_ApptPropPage1, "Zoraz.ApptPropPage1.1", "Zoraz.ApptPropPage1",
     "QBX Zoraz Appointments Property Page 1", &zoraz::CreateInstance<zoraz::appt::AppointmentPage>},
    {&CLSID_ApptPropPage2, "Zoraz.ApptPropPage2.1", "Zoraz.ApptPropPage2",
     "QBX Zoraz Appointments Property Page 2", &zoraz::CreateInstance<zoraz::appt::ApptSettingsPage>},
};

constexpr zoraz::ServerInfo kServer{kClasses, kModuleNameAppointments, zoraz::ServerKind::Module};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
