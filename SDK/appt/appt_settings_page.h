// The appointments reminder's second page ("Appointments 2"): whether old appointments are
// deleted, and where the list is saved.
#pragma once

#include <QPointer>

#include "framework/ui/property_page.h"
#include "interfaces/appointment.h"

class QCheckBox;
class QLineEdit;

namespace zoraz::appt {

class ApptSettingsPage final : public PropertyPage<ApptSettingsPage, IAppointmentReminder> {
public:
    ApptSettingsPage();

private:
    ~ApptSettingsPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IAppointmentReminder* module) override;

    QPointer<QCheckBox> removeOld_;  // control 1007
    QPointer<QLineEdit> dataFile_;   // control 1008
};

}  // namespace zoraz::appt
