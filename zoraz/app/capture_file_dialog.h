// Where a recording is saved: the save dialog "Start Capture" opens when no capture file is set.
// It starts in the user's Videos folder and gives a name typed without an ending the ".avi" of
// the AVI filter. A seam: tests answer instead of a person.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace zoraz::app {

// Returns the chosen path, or an empty string when the user cancelled.
using CaptureFileChooser = std::function<QString(QWidget* parent)>;

// Asks through the installed chooser, or with the save dialog when none is installed.
QString AskCaptureFile(QWidget* parent);

// The save dialog itself, over `parent`.
QString ChooseCaptureFile(QWidget* parent);

// The rules the dialog follows: where it starts (the user's Videos folder, else home), its two
// name filters (AVI first), and the name it gives back for `path` chosen under `filter`.
QString CaptureFileStartFolder();
QStringList CaptureFileFilters();
QString CaptureFileName(const QString& path, const QString& filter);

// Replaces the dialog with `chooser`; an empty chooser restores it.
void SetCaptureFileChooser(CaptureFileChooser chooser);

}  // namespace zoraz::app
