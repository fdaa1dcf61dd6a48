// The data file chooser of the reminders' settings pages.
#include "SDK/reminders/ui/browse.h"

#include <QFileDialog>

namespace zoraz::reminders {

QString BrowseForDataFile(QWidget* parent, const QString& current)
{
    // The list is written at the chosen path when the module stops, so a file that does not
    // exist yet is a fine choice.
    return QFileDialog::getSaveFileName(parent, QString(), current,
                                        QStringLiteral("Data Files (*.dat);;All Files (*)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

}  // namespace zoraz::reminders
