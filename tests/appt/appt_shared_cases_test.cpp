// The cases every reminder shares, run on the appointments reminder.
#include "tests/appt/appt_fixture.h"
#include "tests/reminders_support/reminder_module_cases.h"

namespace remindertest {

INSTANTIATE_TYPED_TEST_SUITE_P(Appointments, ReminderModuleCases, appttest::AppointmentsKind);
INSTANTIATE_TYPED_TEST_SUITE_P(Appointments, ReminderDataFileCases, appttest::AppointmentsKind);

}  // namespace remindertest
