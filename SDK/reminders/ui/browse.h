// The "Browse" button of the reminders' settings pages: picks a data file.
#pragma once

#include <QString>

class QWidget;

namespace zoraz::reminders {

// Shows the open-file dialog over `parent`, starting at `current`, offering "Data Files"
// (*.dat) and "All Files". The chosen path, or an empty string when the user cancels.
QString BrowseForDataFile(QWidget* parent, const QString& current);

}  // namespace zoraz::reminders
