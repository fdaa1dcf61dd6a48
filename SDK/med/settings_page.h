// The medication reminder's first page ("Medicine 1"): the prompt, how often it is repeated and
// where the pill list is saved.
#pragma once

#include <QPointer>

#include "framework/ui/property_page.h"
#include "interfaces/medication.h"

class QLineEdit;
class QPlainTextEdit;

namespace zoraz::med {

class MedSettingsPage final : public PropertyPage<MedSettingsPage, IMedicationReminder> {
public:
    MedSettingsPage();

private:
    ~MedSettingsPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IMedicationReminder* module) override;

    QPointer<QPlainTextEdit> prompt_;   // control 1011
    QPointer<QLineEdit> repeats_;       // control 1010
    QPointer<QLineEdit> dataFile_;      // control 1008
};

}  // namespace zoraz::med
