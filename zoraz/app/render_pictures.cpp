// zoraz-pictures: writes the program's pictures as PNG files at build time, for the desktop
// icon and the help pages. Usage: zoraz-pictures FOLDER
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "zoraz/app/pictures.h"

namespace {

// Entry k names the two files written for button picture k, NAME.png and NAME-pressed.png, so the
// order of this list fixes which file gets which picture.
const char* const kButtonNames[zoraz::app::kButtonPictureCount] = {
    "forward", "forward-right", "right", "backward-right", "backward", "backward-left",
    "left", "forward-left", "tilt-forward", "tilt-backward", "look-left", "look-right",
};

// A failed write is reported and returns false instead of stopping, so the other pictures are
// still written.
bool Save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "zoraz-pictures: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // The one argument is the output folder; a wrong count exits with 2, apart from the 1 used for
    // folders or files that cannot be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zoraz-pictures FOLDER\n");
        return 2;
    }
    // The pictures draw text with QFont, which needs a QGuiApplication to exist first.
    QGuiApplication app(argc, argv);
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath("images") || !folder.mkpath("icons")) {
        std::fprintf(stderr, "zoraz-pictures: cannot create folders in %s\n", argv[1]);
        return 1;
    }
    // Combined with &=, one failed Save makes the exit status 1 while every later picture is still
    // attempted.
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256})
        ok &= Save(zoraz::app::DrawProgramIcon(size), folder.filePath(QString("icons/zoraz-%1.png").arg(size)));
    ok &= Save(zoraz::app::DrawProgramIcon(96), folder.filePath("images/icon.png"));
    ok &= Save(zoraz::app::DrawSplashPicture(1.0), folder.filePath("images/splash.png"));
    for (int k = 0; k < zoraz::app::kButtonPictureCount; ++k) {
        ok &= Save(zoraz::app::DrawButtonPicture(k, false, 1.0),
                   folder.filePath(QString("images/%1.png").arg(kButtonNames[k])));
        ok &= Save(zoraz::app::DrawButtonPicture(k, true, 1.0),
                   folder.filePath(QString("images/%1-pressed.png").arg(kButtonNames[k])));
    }
    return ok ? 0 : 1;
}
