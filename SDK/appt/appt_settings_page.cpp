// "Appointments 2": RemoveOld and the data file of the appointments reminder.
#include "SDK/appt/appt_settings_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "SDK/reminders/save_batch.h"
#include "SDK/reminders/ui/data_file_field.h"

namespace zoraz::appt {

ApptSettingsPage::ApptSettingsPage()
    : PropertyPage({108, u"Appointments 2", u"Appointments Settings", 151})
{
}

void ApptSettingsPage::OnInitDialog(QWidget* page)
{
    // Row 0 holds the check box and row 1 the caption, both spanning two columns; row 2 holds the
    // data file field, and the stretch on row 3 keeps all three at the top.
    auto* layout = new QGridLayout(page);
    removeOld_ = new QCheckBox(QStringLiteral("Remove Old Appointments"), page);
    removeOld_->setObjectName(QStringLiteral("removeOld"));
    layout->addWidget(removeOld_, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Save Appointment Data to:"), page), 1, 0, 1, 2);
    reminders::DataFileField dataFile = reminders::AddDataFileField(page, layout, 2, 0);
    dataFile_ = dataFile.edit;
    layout->setRowStretch(3, 1);

    if (IAppointmentReminder* module = Module()) {
        // Only S_OK shows as checked, so a failing call leaves the box clear.
        removeOld_->setChecked(module->IsRemoveOld() == S_OK);
        reminders::ShowDataFile(dataFile, module);
    }

    // clicked is raised by the user's click but not by the setChecked above, so filling the page
    // does not mark it dirty.
    QObject::connect(removeOld_, &QCheckBox::clicked, page, [this] { SetDirty(); });
    reminders::WatchDataFileField(dataFile, page, [this] { SetDirty(); });
}

HRESULT ApptSettingsPage::OnApply(IAppointmentReminder* module)
{
    reminders::SaveBatch batch;  // both values are written together, once
    // RemoveOld goes first; if it fails, the data file is left unchanged.
    HRESULT hr = module->SetRemoveOld(removeOld_->isChecked() ? TRUE : FALSE);
    if (FAILED(hr))
        return hr;
    // The temporary std::string lives to the end of this statement, so the c_str pointer stays
    // valid for the whole call.
    return module->SetDataFile(dataFile_->text().toStdString().c_str());
}

}  // namespace zoraz::appt
