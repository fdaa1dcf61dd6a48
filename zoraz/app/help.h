// The program's help: HTML pages installed in the "help" folder next to the program, shown in
// the program's own help window.
#pragma once

#include <QStringList>
#include <QUrl>

class QWidget;

namespace zoraz::app {

// The folders the help pages are looked for in, first found first used: the "help" folder next
// to the running program, then the one in the installation folder.
QStringList HelpFolders();

// Replaces the folders the help is looked for in; an empty list restores them. A seam for tests.
void SetHelpFolders(QStringList folders);

// The address of help page `page` ("index.html" is the default topic) in the first folder that
// holds it; empty when no folder does.
QUrl HelpPageUrl(const QString& page = "index.html");

// The message shown when the help pages cannot be found: the folders that were searched.
QString HelpMissingText(const QStringList& folders);

}  // namespace zoraz::app
