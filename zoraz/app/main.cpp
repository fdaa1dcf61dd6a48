// zoraz: the program's entry. Starts the component library, runs the control window for the
// life of the process and ends when it closes.
#include <cstdio>
#include <cstring>

#include <QApplication>

#include "interfaces/kernel.h"
#include "platform/com/comptr.h"
#include "platform/com/runtime.h"
#include "platform/signals/termination_signals.h"
#include "zoraz/app/app_info.h"
#include "zoraz/app/command_line.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/module_memory.h"
#include "zoraz/app/pictures.h"
#include "zoraz/app/release.h"

namespace {

// The installer's first selection: every installed household module, so a first start has its
// reminders working. A selection the user has made already is left as it is.
int RememberHouseholdModules()
{
    CoInitialize(nullptr);
    bool stored = false;
    {
        ComPtr<IZorazKernel> kernel;
        if (SUCCEEDED(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                                       kernel.PutVoid())))
            stored = zoraz::app::RememberInstalledHouseholdModules(kernel.Get());
        else
            std::fprintf(stderr, "zoraz: the kernel is not registered\n");
    }
    CoUninitialize();
    if (!stored)
        std::fprintf(stderr, "zoraz: cannot store the module selection\n");
    return stored ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before the window system is touched, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", zoraz::app::kProgramName, zoraz::app::BuiltRelease().fileVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--remember-household-modules") == 0)
            return RememberHouseholdModules();
    }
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
        // Asked to end from outside (Ctrl+C, the session ending): close any box that is up,
        // then the control window, so the robot is switched off and modules save settings.
        zoraz::TerminationSignals termination;
        QObject::connect(&termination, &zoraz::TerminationSignals::requested, &window, [&window] {
            for (int i = 0; i < 8; ++i) {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal == nullptr || modal == &window)
                    break;
                modal->close();
            }
            QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
        });
        if (!window.create())
            result = 1;
        else if (termination.Requested())
            window.close();
        else
            window.exec();
    }
    CoUninitialize();
    return result;
}
