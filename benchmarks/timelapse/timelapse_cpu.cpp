// CPU time of a live preview at 640 × 480 (the virtual camera, through the real kernel and the
// video module, painted in an offscreen video window) with the time-lapse module loaded and its
// timer at 10 s, next to the same preview without it. Each run is a process of its own, so the
// figures do not share libraries' start-up costs.
//
//   timelapse_cpu [SECONDS]           both runs, then the ratio (goal: at most 1.05)
//   timelapse_cpu SECONDS with|without   one run; prints its CPU seconds
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "interfaces/kernel.h"
#include "interfaces/timelapse.h"
#include "interfaces/video.h"
#include "platform/com/comptr.h"
#include "platform/com/runtime.h"
#include "tests/support/test_env.h"

namespace {

// Adds user and system CPU time for the whole process, across all its threads, in seconds. The
// microsecond parts are summed before the division, so 1 s 600000 µs of user time and 0 s 500000
// µs of system time give 1 + 0 + 1.1 = 2.1.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs in the child process. It builds the preview, adds the time-lapse module when `withModule`
// is set, and prints "cpu pictures" on stdout for RunChild to read. Any setup failure returns 1,
// and the parent treats that as a failed run.
int RunOnce(int seconds, bool withModule)
{
    zoraz::test::TestEnvironment env;
    // All three servers are registered even for the "without" run, so both runs do the same
    // registration work.
    if (zoraz::test::RegisterServer("Hubcore.so") != S_OK || zoraz::test::RegisterServer("Lensor.so") != S_OK ||
        zoraz::test::RegisterServer("Slowframe.so") != S_OK) {
        std::fprintf(stderr, "cannot register the servers\n");
        return 1;
    }
    int pictures = 0;
    double cpu = 0;
    {
        // The interface pointers and the owner widget live only in this scope, so they are gone
        // before the result is printed.
        ComPtr<IZorazKernel> kernel;
        ComPtr<IZorazVideo> video;
        if (FAILED(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                                    kernel.PutVoid())) ||
            FAILED(kernel->AddModule(CLSID_ZorazVideo)) ||
            FAILED(kernel->FindModuleInterface(IID_IZorazVideo, video.PutVoid()))) {
            std::fprintf(stderr, "cannot load the video module\n");
            return 1;
        }
        // The video module paints into this widget. It is shown so that painting really happens
        // under the offscreen platform.
        QWidget owner;
        owner.resize(640, 480);
        owner.show();
        video->SetOwnerWindow(&owner);
        const std::string folder = env.Root() + "/pictures";
        QDir().mkpath(QString::fromStdString(folder));
        ComPtr<IZorazTimeLapse> timeLapse;
        if (withModule) {
            if (FAILED(kernel->AddModule(CLSID_TimeLapse)) ||
                FAILED(kernel->FindModuleInterface(IID_IZorazTimeLapse, timeLapse.PutVoid()))) {
                std::fprintf(stderr, "cannot load the time-lapse module\n");
                return 1;
            }
            timeLapse->SetFolder(folder.c_str());
            // Ten seconds matches the interval that main prints next to the "with" figure.
            timeLapse->SetInterval(10);
            timeLapse->Start();
        }
        video->StartPreview();
        // Loading the modules, starting the time-lapse and starting the preview all come before
        // this point, so only the steady preview is charged.
        const double start = CpuSeconds();
        QEventLoop loop;
        // The loop runs for `seconds` of wall time. Preview and time-lapse events are handled
        // inside it while the CPU time accrues.
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu = CpuSeconds() - start;
        video->StopPreview();
        // Counts the files in the pictures folder, so the parent can report how many pictures were
        // taken.
        pictures = static_cast<int>(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size());
        // Releases the interface pointers before the modules that served them are removed from the
        // kernel.
        timeLapse.Reset();
        video.Reset();
        kernel->RemoveModule(CLSID_TimeLapse);
        kernel->RemoveModule(CLSID_ZorazVideo);
    }
    std::printf("%.3f %d\n", cpu, pictures);
    return 0;
}

// Runs this program again with "SECONDS mode" as arguments. It allows `seconds` plus 60 s, so a 60
// s run may take 120 s. A timeout or a nonzero exit prints the child's stderr and returns false.
bool RunChild(const QString& self, int seconds, const char* mode, double* cpu, int* pictures)
{
    QProcess child;
    child.start(self, {QString::number(seconds), QLatin1String(mode)});
    if (!child.waitForFinished((seconds + 60) * 1000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s run failed: %s\n", mode, child.readAllStandardError().constData());
        return false;
    }
    // Succeeds only when both the CPU figure and the picture count parse.
    return std::sscanf(child.readAllStandardOutput().constData(), "%lf %d", cpu, pictures) == 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used unless one is already set. QProcess children inherit this
    // environment, including the variables set below.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("ZORAZ_VIRTUAL_DEVICES", "1", 1);
    setenv("ZORAZ_REAL_DEVICES", "0", 1);
    setenv("ZORAZ_VIRTUAL_CAMERA_SIZE", "640x480", 1);
    QApplication app(argc, argv);
    // A non-numeric or non-positive argument gives 0 or less from atoi, so the run falls back to
    // 60 s.
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (seconds <= 0)
        seconds = 60;
    // A second argument selects child mode. Any word other than "with" means a run without the
    // module.
    if (argc > 2)
        return RunOnce(seconds, std::string(argv[2]) == "with");

    double without = 0, with = 0;
    int none = 0, taken = 0;
    // The "without" run goes first. If it fails, the "with" run is never started.
    if (!RunChild(QCoreApplication::applicationFilePath(), seconds, "without", &without, &none) ||
        !RunChild(QCoreApplication::applicationFilePath(), seconds, "with", &with, &taken))
        return 1;
    std::printf("CPU seconds of %d s of preview at 640x480:\n", seconds);
    std::printf("  without the time-lapse module       %.2f\n", without);
    std::printf("  with it, a picture every 10 s       %.2f (%d pictures)\n", with, taken);
    // A zero "without" figure prints a ratio of 0 instead of dividing by zero.
    std::printf("  ratio                               %.3f (goal: at most 1.05)\n", without > 0 ? with / without : 0);
    return 0;
}
