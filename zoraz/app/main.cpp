// zoraz: the program's entry. Starts the component library, runs the control window for the
// life of the process and ends when it closes.
#include <QApplication>

#include "platform/com/runtime.h"
#include "zoraz/app/command_line.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/pictures.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zoraz");
    QApplication::setApplicationDisplayName("Zoraz");
    QApplication::setDesktopFileName("zoraz");
    QApplication::setWindowIcon(zoraz::app::ProgramIcon());

    zoraz::app::ControlWindow::Options options;
    options.splash = !zoraz::app::HasQuietSwitch(QApplication::arguments());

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
