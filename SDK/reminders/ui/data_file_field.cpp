// The data file edit and its "Browse" button on the reminders' settings pages.
#include "SDK/reminders/ui/data_file_field.h"

#include <QGridLayout>
#include <QPushButton>

#include "SDK/reminders/ui/browse.h"

namespace zoraz::reminders {

// Both widgets get `page` as parent, so the page deletes them; the button sits one column right of
// the edit.
DataFileField AddDataFileField(QWidget* page, QGridLayout* layout, int row, int column)
{
    DataFileField field;
    field.edit = new QLineEdit(page);
    field.edit->setObjectName(QStringLiteral("dataFile"));
    layout->addWidget(field.edit, row, column);
    field.browse = new QPushButton(QStringLiteral("Browse"), page);
    field.browse->setObjectName(QStringLiteral("browse"));
    layout->addWidget(field.browse, row, column + 1);
    return field;
}

void WatchDataFileField(const DataFileField& field, QWidget* page, std::function<void()> setDirty)
{
    // setText also emits textChanged, so filling the edit with ShowDataFile before this call keeps
    // the page from turning dirty.
    QObject::connect(field.edit, &QLineEdit::textChanged, page, setDirty);
    QLineEdit* edit = field.edit;
    // `page` is the connection's context, so the handler goes away with the page; a cancelled
    // dialog returns an empty path and leaves the edit untouched.
    QObject::connect(field.browse, &QPushButton::clicked, page, [edit, page, setDirty] {
        QString chosen = BrowseForDataFile(page, edit->text());
        if (!chosen.isEmpty()) {
            edit->setText(chosen);
            setDirty();
        }
    });
}

}  // namespace zoraz::reminders
