// zoraz: the program's entry. Starts the component library, runs the control window for the
// life of the process and ends when it closes.
#include <QApplication>
#include <QStringList>

#include "platform/com/runtime.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/pictures.h"

namespace {

// The "Embedding" and "Automation" switches (with "/", "-" or "--") start the program without
// its splash window, as when another program starts it.
bool HasQuietSwitch(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString word = arguments[i];
        while (word.startsWith('-') || word.startsWith('/'))
            word.remove(0, 1);
        if (word.compare("Embedding", Qt::CaseInsensitive) == 0 || word.compare("Automation", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zoraz");
    QApplication::setApplicationDisplayName("Zoraz");
    QApplication::setDesktopFileName("zoraz");
    QApplication::setWindowIcon(zoraz::app::ProgramIcon());

    zoraz::app::ControlWindow::Options options;
    options.splash = !HasQuietSwitch(QApplication::arguments());

    CoInitialize(nullptr);
    int result = 0;
    {
        zoraz::app::ControlWindow window(options);
        if (window.create())
            window.exec();
        else
            result = 1;
    }
    CoUninitialize();
    return result;
}
