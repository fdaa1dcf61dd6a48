// "Medicine 1": prompt, repeat count and data file of the medication reminder.
#include "SDK/med/settings_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "SDK/med/prompt.h"
#include "SDK/reminders/save_batch.h"
#include "SDK/reminders/text.h"
#include "SDK/reminders/ui/data_file_field.h"

namespace zoraz::med {

MedSettingsPage::MedSettingsPage()
    : PropertyPage({107, u"Medicine 1", u"Medication Reminder Settings", 160})
{
}

void MedSettingsPage::OnInitDialog(QWidget* page)
{
    auto* layout = new QGridLayout(page);

    layout->addWidget(new QLabel(QStringLiteral("Prompt:"), page), 0, 0, Qt::AlignTop);
    prompt_ = new QPlainTextEdit(page);
    prompt_->setObjectName(QStringLiteral("prompt"));
    layout->addWidget(prompt_, 0, 1, 1, 2);

    layout->addWidget(new QLabel(QStringLiteral("Repeat prompt"), page), 1, 0);
    auto* repeatRow = new QHBoxLayout;
    repeats_ = new QLineEdit(page);
    repeats_->setObjectName(QStringLiteral("repeats"));
    // A few digits: each repetition is spoken in full, so a huge count would never end.
    repeats_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), repeats_));
    repeats_->setMaximumWidth(60);
    repeatRow->addWidget(repeats_);
    repeatRow->addWidget(new QLabel(QStringLiteral("times"), page));
    repeatRow->addStretch();
    layout->addLayout(repeatRow, 1, 1, 1, 2);

    layout->addWidget(new QLabel(QStringLiteral("Save data to:"), page), 2, 0);
    // The field's controls start at row 2, column 1; only its edit is kept, for OnApply to read.
    reminders::DataFileField dataFile = reminders::AddDataFileField(page, layout, 2, 1);
    dataFile_ = dataFile.edit;

    if (IMedicationReminder* module = Module()) {
        // 1024 bytes is kMaxPromptBytes plus the terminator. The prompt is shown only on exactly
        // S_OK, so any other result leaves the box empty.
        char prompt[1024] = {};
        if (module->GetPrompt(prompt, sizeof prompt) == S_OK)
            prompt_->setPlainText(QString::fromUtf8(prompt));
        reminders::ShowDataFile(dataFile, module);
        // The field is filled only when GetRepeats succeeds; otherwise it stays empty.
        ULONG repeats = 1;
        if (SUCCEEDED(module->GetRepeats(&repeats)))
            repeats_->setText(QString::number(repeats));
    }

    // Connected after the fields are filled, so loading the module's values does not mark the page
    // dirty.
    QObject::connect(prompt_, &QPlainTextEdit::textChanged, page, [this] { SetDirty(); });
    QObject::connect(repeats_, &QLineEdit::textChanged, page, [this] { SetDirty(); });
    reminders::WatchDataFileField(dataFile, page, [this] { SetDirty(); });
}

HRESULT MedSettingsPage::OnApply(IMedicationReminder* module)
{
    reminders::SaveBatch batch;  // the three values are written together, once
    // Cut to kMaxPromptBytes so the stored prompt fits the 1024-byte buffer that OnInitDialog
    // reads it back into.
    std::string prompt = reminders::CutUtf8(prompt_->toPlainText().toStdString(), kMaxPromptBytes);
    HRESULT hr = module->SetPrompt(prompt.c_str());
    // The first failing setter ends the apply; the values after it are not sent.
    if (FAILED(hr))
        return hr;
    hr = module->SetDataFile(dataFile_->text().toStdString().c_str());
    if (FAILED(hr))
        return hr;
    // The validator allows 0 to 3 digits. An empty field or "0" reads as 0 and is sent as 1, while
    // "12" is sent as 12, so the stored count lies between 1 and 999.
    ULONG repeats = repeats_->text().toULong();
    return module->SetRepeats(repeats == 0 ? 1 : repeats);
}

}  // namespace zoraz::med
