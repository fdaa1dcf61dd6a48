// The settings pages' data file field: a line edit ("dataFile") with the module's data file and
// a "Browse" button ("browse") that picks another; any change marks the page dirty.
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

#include "interfaces/module.h"

class QGridLayout;
class QPushButton;
class QWidget;

namespace zoraz::reminders {

struct DataFileField {
    QLineEdit* edit = nullptr;
    QPushButton* browse = nullptr;
};

// Creates the edit and the button on `page`, side by side in `row` of `layout` from `column`.
DataFileField AddDataFileField(QWidget* page, QGridLayout* layout, int row, int column);

// Shows the module's data file; the edit stays empty when the module cannot tell it.
template <class Module>
void ShowDataFile(const DataFileField& field, Module* module)
{
    char path[kZorazPathSize] = {};
    if (SUCCEEDED(module->GetDataFile(path)))
        field.edit->setText(QString::fromUtf8(path));
}

// From now on, edits and a file chosen through "Browse" call `setDirty`.
void WatchDataFileField(const DataFileField& field, QWidget* page, std::function<void()> setDirty);

}  // namespace zoraz::reminders
