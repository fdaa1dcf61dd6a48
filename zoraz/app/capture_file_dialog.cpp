// The capture file's save dialog.
#include "zoraz/app/capture_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace zoraz::app {
namespace {

constexpr const char* kAviFilter = "AVI Files (*.avi)";
constexpr const char* kAllFilter = "All Files (*)";

CaptureFileChooser& Chooser()
{
    static CaptureFileChooser chooser;
    return chooser;
}

}  // namespace

// The user's Videos folder when there is one, else the home folder: never the folder the
// program happened to be started from.
QString CaptureFileStartFolder()
{
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!videos.isEmpty() && QFileInfo(videos).isDir())
        return videos;
    return QDir::homePath();
}

QStringList CaptureFileFilters() { return {QString::fromLatin1(kAviFilter), QString::fromLatin1(kAllFilter)}; }

QString CaptureFileName(const QString& path, const QString& filter)
{
    // A name typed without an ending under the AVI filter is meant as an AVI file.
    if (filter == QLatin1String(kAviFilter) && QFileInfo(path).suffix().isEmpty())
        return path + QStringLiteral(".avi");
    return path;
}

void SetCaptureFileChooser(CaptureFileChooser chooser) { Chooser() = std::move(chooser); }

QString AskCaptureFile(QWidget* parent)
{
    if (Chooser())
        return Chooser()(parent);
    return ChooseCaptureFile(parent);
}

QString ChooseCaptureFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Save Capture As"), CaptureFileStartFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(CaptureFileFilters());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return CaptureFileName(dialog.selectedFiles().front(), dialog.selectedNameFilter());
}

}  // namespace zoraz::app
