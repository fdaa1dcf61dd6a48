// The program's help: HTML pages installed in the "help" folder next to the program, opened in
// the user's browser.
#pragma once

#include <QString>
#include <QUrl>

namespace zoraz::app {

// The help folder next to the running program.
QString HelpFolder();

// The address of help page `page` ("index.html" is the default topic); empty when the page is
// not installed.
QUrl HelpPageUrl(const QString& page = "index.html");

// Opens help page `page`. Nothing happens when the help or a browser is missing.
void OpenHelp(const QString& page = "index.html");

}  // namespace zoraz::app
