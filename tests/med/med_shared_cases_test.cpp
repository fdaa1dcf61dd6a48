// The cases every reminder shares, run on the medication reminder.
#include "tests/med/med_fixture.h"
#include "tests/reminders_support/reminder_module_cases.h"

namespace remindertest {

INSTANTIATE_TYPED_TEST_SUITE_P(Medication, ReminderModuleCases, medtest::MedicationKind);
INSTANTIATE_TYPED_TEST_SUITE_P(Medication, ReminderDataFileCases, medtest::MedicationKind);

}  // namespace remindertest
