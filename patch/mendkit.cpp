// Mendkit: replaces an installed main program with the updated one it carries, in its dialog
// or, for scripted installs, without one:
//   Mendkit [--path DIR] [--disable-video] [--yes]
// --path and --disable-video fill the dialog; with --yes the installation runs at once, each
// message is printed instead of shown, and the exit status is 0 only when the new program was
// put in place.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include "framework/ui/message_box.h"
#include "patch/embedded.h"
#include "patch/installation.h"
#include "patch/patch_dialog.h"
#include "patch/texts.h"
#include "patch/video_module.h"
#include "platform/com/runtime.h"

namespace {

using namespace zoraz::patch;

struct Options {
    bool scripted = false;
    bool pathGiven = false;
    QString path;
    bool disableVideo = false;
};

// Reads the command line before any application object exists, so that a scripted install
// needs no display. Returns false (and has printed why) when it cannot be used.
bool ParseOptions(const QStringList& arguments, Options* options, int* exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Installs the updated Zoraz main program.");
    QCommandLineOption help({"h", "help"}, "Shows this help.");
    QCommandLineOption path("path", "The installation folder, ending with '/'.", "DIR");
    QCommandLineOption disableVideo("disable-video", "Also disables the video module.");
    QCommandLineOption yes("yes", "Installs at once, printing each message instead of showing it.");
    parser.addOptions({help, path, disableVideo, yes});
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        *exitCode = 2;
        return false;
    }
    if (parser.isSet(help)) {
        // No application object exists yet to name the program in the usage line.
        std::printf("%s", qPrintable(parser.helpText().replace("<executable_name>", kProgramName)));
        *exitCode = 0;
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "Unexpected argument: %s\n", qPrintable(parser.positionalArguments().first()));
        *exitCode = 2;
        return false;
    }
    options->scripted = parser.isSet(yes);
    options->pathGiven = parser.isSet(path);
    options->path = parser.value(path);
    options->disableVideo = parser.isSet(disableVideo);
    return true;
}

int RunScripted(const Options& options)
{
    zoraz::SetMessageBoxResponder([](const zoraz::MessageBoxRequest& request) {
        std::printf("%s\n", request.text.c_str());
        std::fflush(stdout);
        return zoraz::IDOK;
    });
    InstallRequest request;
    request.folder = options.pathGiven ? options.path.toStdString() : RecordedInstallFolder();
    request.disableVideo = options.disableVideo;
    return RunInstallation(request, UpdatedProgramImage(), nullptr) ? 0 : 1;
}

int RunDialog(const Options& options)
{
    PatchDialog dialog;
    if (options.pathGiven)
        dialog.SetPath(options.path);
    dialog.SetDisableVideo(options.disableVideo);
    dialog.exec();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Options options;
    int exitCode = 0;
    if (!ParseOptions(arguments, &options, &exitCode))
        return exitCode;

    std::unique_ptr<QCoreApplication> app;
    if (options.scripted)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(kProgramName);

    CoInitialize(nullptr);
    if (!options.scripted)
        QApplication::setWindowIcon(MendkitIcon());
    int result = options.scripted ? RunScripted(options) : RunDialog(options);
    CoUninitialize();
    return result;
}
