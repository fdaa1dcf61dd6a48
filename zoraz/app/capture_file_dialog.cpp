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

// The user's Videos folder when there is one, else the home folder: never the folder the
// program happened to be started from.
QString StartFolder()
{
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!videos.isEmpty() && QFileInfo(videos).isDir())
        return videos;
    return QDir::homePath();
}

}  // namespace

void SetCaptureFileChooser(CaptureFileChooser chooser) { Chooser() = std::move(chooser); }

QString AskCaptureFile(QWidget* parent)
{
    if (Chooser())
        return Chooser()(parent);
    return ChooseCaptureFile(parent);
}

QString ChooseCaptureFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Save Capture As"), StartFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QString::fromLatin1(kAviFilter), QString::fromLatin1(kAllFilter)});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString path = dialog.selectedFiles().front();
    // A name typed without an ending under the AVI filter is meant as an AVI file.
    if (dialog.selectedNameFilter() == QLatin1String(kAviFilter) && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".avi");
    return path;
}

}  // namespace zoraz::app
