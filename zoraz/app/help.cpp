// Finding the help pages and showing them.
#include "zoraz/app/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "framework/registry_names.h"
#include "framework/ui/message_box.h"
#include "platform/registry/regkey.h"
#include "zoraz/app/app_info.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/help_window.h"

namespace zoraz::app {
namespace {

// A function-local static, built on first use, that holds the folders set by SetHelpFolders. While
// it is empty, the default search is used.
QStringList& FolderOverride()
{
    static QStringList folders;
    return folders;
}

}  // namespace

QStringList HelpFolders()
{
    // A non-empty override replaces the whole default list, installation folder included.
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    QStringList folders{QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath("help"))};
    const RegKey install = RegKey::Open(HKEY_LOCAL_MACHINE, kInstallKey);
    // The installation folder comes from the machine hive. It is added only when the value exists
    // and is not empty, and when, after cleanPath, it differs from the program's own folder. A
    // program run from its installation therefore lists that folder once.
    if (const std::optional<std::string> path = install.IsOpen() ? install.ReadString(kInstallPathValue) : std::nullopt) {
        const QString installed = QDir::cleanPath(QDir(QString::fromStdString(*path)).filePath("help"));
        if (!path->empty() && !folders.contains(installed))
            folders << installed;
    }
    return folders;
}

void SetHelpFolders(QStringList folders) { FolderOverride() = std::move(folders); }

QUrl HelpPageUrl(const QString& page)
{
    // The first folder holding `page` as a regular file wins. The empty QUrl returned otherwise is
    // not valid, which is what showHelp tests.
    for (const QString& folder : HelpFolders()) {
        const QFileInfo file(QDir(folder).filePath(page));
        if (file.isFile())
            return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    return {};
}

QString HelpMissingText(const QStringList& folders)
{
    return "The help pages cannot be found. They were looked for in:\n" + folders.join('\n');
}

void ControlWindow::showHelp()
{
    const QUrl page = HelpPageUrl();
    if (!page.isValid()) {
        tell(HelpMissingText(HelpFolders()).toStdString());
        return;
    }
    // The help window is created on first use and then kept, so later calls reuse it along with
    // its history.
    if (!helpWindow_)
        helpWindow_ = std::make_unique<HelpWindow>(this);
    helpWindow_->showPage(page);
}

}  // namespace zoraz::app
