// Finding and opening the help pages.
#include "zoraz/app/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "zoraz/app/control_window.h"
#include "zoraz/app/url_opener.h"

namespace zoraz::app {

QString HelpFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath("help"); }

QUrl HelpPageUrl(const QString& page)
{
    const QFileInfo file(QDir(HelpFolder()).filePath(page));
    if (!file.isFile())
        return {};
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

void OpenHelp(const QString& page)
{
    const QUrl url = HelpPageUrl(page);
    if (url.isValid())
        OpenUrl(url);
}

void ControlWindow::showHelp() { OpenHelp(); }

}  // namespace zoraz::app
