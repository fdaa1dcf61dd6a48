// "Appointments 2": RemoveOld and the data file of the appointments reminder.
#include "SDK/appt/appt_settings_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "SDK/reminders/ui/browse.h"

namespace zoraz::appt {

ApptSettingsPage::ApptSettingsPage()
    : PropertyPage({108, u"Appointments 2", u"Appointments Settings", 151})
{
}

void ApptSettingsPage::OnInitDialog(QWidget* page)
{
    auto* layout = new QGridLayout(page);
    removeOld_ = new QCheckBox(QStringLiteral("Remove Old Appointments"), page);
    removeOld_->setObjectName(QStringLiteral("removeOld"));
    layout->addWidget(removeOld_, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Save Appointment Data to:"), page), 1, 0, 1, 2);
    dataFile_ = new QLineEdit(page);
    dataFile_->setObjectName(QStringLiteral("dataFile"));
    layout->addWidget(dataFile_, 2, 0);
    auto* browse = new QPushButton(QStringLiteral("Browse"), page);
    browse->setObjectName(QStringLiteral("browse"));
    layout->addWidget(browse, 2, 1);
    layout->setRowStretch(3, 1);

    if (IAppointmentReminder* module = Module()) {
        removeOld_->setChecked(module->IsRemoveOld() == S_OK);
        char path[kZorazPathSize] = {};
        if (SUCCEEDED(module->GetDataFile(path)))
            dataFile_->setText(QString::fromUtf8(path));
    }

    QObject::connect(removeOld_, &QCheckBox::clicked, page, [this] { SetDirty(); });
    QObject::connect(dataFile_, &QLineEdit::textChanged, page, [this] { SetDirty(); });
    QObject::connect(browse, &QPushButton::clicked, page, [this, page] {
        QString chosen = reminders::BrowseForDataFile(page, dataFile_->text());
        if (!chosen.isEmpty()) {
            dataFile_->setText(chosen);
            SetDirty();
        }
    });
}

HRESULT ApptSettingsPage::OnApply(IAppointmentReminder* module)
{
    HRESULT hr = module->SetRemoveOld(removeOld_->isChecked() ? TRUE : FALSE);
    if (FAILED(hr))
        return hr;
    return module->SetDataFile(dataFile_->text().toStdString().c_str());
}

}  // namespace zoraz::appt
