// Dosely: the medication reminder's server: its class table (module, then its two pages) and
// the four server exports.
#include "SDK/med/medication_module.h"
#include "SDK/med/pill_page.h"
#include "SDK/med/settings_page.h"
#include "framework/class_table.h"
#include "interfaces/module_names.h"

namespace {

constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_Medication, "Zoraz.Medication.1", "Zoraz.Medication", "QBX Zoraz Medication Reminder",
     &zoraz::CreateInstance<zoraz::med::MedicationModule>},
    {&CLSID_MedPropPage1, "Zoraz.MedPropPage1.1", "Zoraz.MedPropPage1", "QBX Zoraz Medication Property Page 1",
     &zoraz::CreateInstance<zoraz::med::MedSettingsPage>},
    {&CLSID_MedPropPage2, "Zoraz.MedPropPage2.1", "Zoraz.MedPropPage2", "QBX Zoraz Medication Property Page 2",
     &zoraz::CreateInstance<zoraz::med::PillPage>},
};

constexpr zoraz::ServerInfo kServer{kClasses, kModuleNameMedication, zoraz::ServerKind::Module};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)
