// zorazctl watch: runs the motion detector on the camera's preview for a number of seconds and
// prints one line per "Motion.Detect", with the pictures saved for it.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <set>

#include "framework/com_object.h"
#include "interfaces/event_names.h"
#include "interfaces/kernel.h"
#include "interfaces/motion.h"
#include "interfaces/video.h"
#include "platform/com/connection.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/session.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl watch --seconds N [--threshold T] [--blobs B] [--skip S] [--wait W]\n"
    "                      [--trigger-frames F] [--save-folder DIR] [--save-frames K]\n"
    "\n"
    "Loads the video module and the motion detector through the kernel, starts the preview\n"
    "and the detector, and prints one line per \"Motion.Detect\" (local time), followed by the\n"
    "pictures saved for it, until N seconds (fractions allowed) have passed.\n"
    "\n"
    "  --threshold T       per-pixel difference (0 to 255) above which a pixel has changed\n"
    "  --blobs B           blob points that make a frame a motion frame\n"
    "  --skip S            frames left out after each analysed frame\n"
    "  --wait W            frames left out after a trigger\n"
    "  --trigger-frames F  motion frames in a row that trigger\n"
    "  --save-folder DIR   save pictures under DIR/YYYY-MM-DD when triggered\n"
    "  --save-frames K     pictures saved after the triggering one (with --save-folder)\n"
    "\n"
    "Options not given keep the detector's stored settings; the ones given apply to this run\n"
    "only. Exits 0 when it ran, whether or not anything moved.\n";

// Each option has its own message for a missing value, which RunCommand prints instead of the
// parser's.
constexpr Option kOptions[] = {
    {"seconds", "N", "--seconds needs a positive number of seconds"},
    {"threshold", "T", "--threshold needs a number"},
    {"blobs", "B", "--blobs needs a number"},
    {"skip", "S", "--skip needs a number"},
    {"wait", "W", "--wait needs a number"},
    {"trigger-frames", "F", "--trigger-frames needs a number"},
    {"save-folder", "DIR", "--save-folder needs a folder"},
    {"save-frames", "K", "--save-frames needs a number"},
};

// A numeric setting: its option and the detector's getter and setter.
struct Setting {
    // The option name without its leading "--", as Arguments stores it.
    const char* option;
    HRESULT (IMotionDetect::*get)(LONG*);
    HRESULT (IMotionDetect::*set)(LONG);
};
// The order of this table is the index order of the values and stored arrays in RunWatch.
constexpr Setting kSettings[] = {
    {"threshold", &IMotionDetect::GetThreshold, &IMotionDetect::SetThreshold},
    {"blobs", &IMotionDetect::GetBlobs, &IMotionDetect::SetBlobs},
    {"skip", &IMotionDetect::GetSkip, &IMotionDetect::SetSkip},
    {"wait", &IMotionDetect::GetWait, &IMotionDetect::SetWait},
    {"trigger-frames", &IMotionDetect::GetTriggerFrames, &IMotionDetect::SetTriggerFrames},
    {"save-frames", &IMotionDetect::GetSaveFrames, &IMotionDetect::SetSaveFrames},
};

// There is no range check here: "--threshold 300" parses, and what happens with it is up to the
// detector's setter. On failure value is set to 0 and false is returned.
bool ParseNumber(const std::string& text, LONG* value)
{
    bool ok = false;
    const int number = QString::fromStdString(text).toInt(&ok);
    *value = number;
    return ok;
}

// Counts "Motion.Detect" and prints its line.
class DetectPrinter final : public zoraz::ComObject<DetectPrinter, IZorazEventSink> {
public:
    explicit DetectPrinter(LONG id) : id_(id) {}
    HRESULT OnEvent(LONG id, LONG) override
    {
        // pending is cleared by RunWatch's loop, while count keeps every event: two triggers
        // within one 50 ms wait give a count of 2 but only one printed line.
        if (id == id_) {
            ++count;
            pending = true;
        }
        return S_OK;
    }
    int count = 0;
    bool pending = false;

private:
    // The destructor is private, so instances live through ComPtr and the connection point's
    // references.
    ~DetectPrinter() override = default;
    LONG id_;
};

// Prints the pictures under `folder` not printed before.
void PrintNewPictures(const std::string& folder, std::set<std::string>* seen)
{
    namespace fs = std::filesystem;
    // found is a sorted set, so new pictures print in path order.
    std::set<std::string> found;
    std::error_code ec;
    // The walk ends quietly at the first error, including a folder that does not exist yet.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && seen->count(it->path().string()) == 0)
            found.insert(it->path().string());
    for (const std::string& file : found) {
        std::printf("  saved %s\n", file.c_str());
        seen->insert(file);
    }
}

}  // namespace

int RunWatch(const Arguments& args)
{
    // --seconds is required and must be positive.
    int milliseconds = -1;
    if (!args.Has("seconds"))
        return UsageError("watch", "missing --seconds N");
    if (!ParseSeconds(args.Value("seconds"), &milliseconds) || milliseconds <= 0)
        return UsageError("watch", "--seconds needs a positive number of seconds");
    if (!args.Positional().empty())
        return UsageError("watch", "unexpected argument '" + args.Positional().front() + "'");
    // Only entries for options that were given are filled; the others stay 0 and are never set.
    LONG values[std::size(kSettings)] = {};
    for (size_t i = 0; i < std::size(kSettings); ++i)
        if (args.Has(kSettings[i].option) && !ParseNumber(args.Value(kSettings[i].option), &values[i]))
            return UsageError("watch", std::string("--") + kSettings[i].option + " needs a number");
    const std::string folder = args.Value("save-folder");
    // The folder must be shorter than 260 characters, so it fits with its terminator in a
    // 260-character buffer like storedFolder.
    if (args.Has("save-folder") && (folder.empty() || folder.size() >= 260))
        return UsageError("watch", "--save-folder needs a folder of at most 259 characters");

    KernelSession session;
    if (int code = session.LoadModule(CLSID_ZorazVideo, "The video module"); code != kExitOk)
        return code;
    if (int code = session.LoadModule(CLSID_MotionDetect, "The motion detector"); code != kExitOk)
        return code;
    IZorazKernel* kernel = session.Kernel();
    ComPtr<IZorazVideo> video;
    ComPtr<IMotionDetect> motion;
    LONG detectId = 0;
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    // Only the event's id is needed here, so no end id is asked for.
    if (FAILED(kernel->FindModuleInterface(IID_IZorazVideo, video.PutVoid())) ||
        FAILED(kernel->FindModuleInterface(IID_IMotionDetect, motion.PutVoid())) ||
        FAILED(kernel->GetEventId(kEventMotionDetect, &detectId, nullptr)) ||
        FAILED(kernel->QueryInterface(IID_IConnectionPointContainer, container.PutVoid())) ||
        FAILED(container->FindConnectionPoint(IID_IZorazEventSink, point.Put())))
        return Fail(kExitFailed, "The motion detector cannot be watched.");

    // The settings of this run; the stored ones come back before the detector is removed.
    LONG stored[std::size(kSettings)] = {};
    // Each entry is taken by reference before its member is called: GCC's bounds check
    // misreads an index used inside a call through a member pointer.
    for (size_t i = 0; i < std::size(kSettings); ++i) {
        const Setting& setting = kSettings[i];
        (motion.Get()->*setting.get)(&stored[i]);
        if (args.Has(setting.option))
            (motion.Get()->*setting.set)(values[i]);
    }
    // The buffer is zeroed so it holds an empty string if GetSaveFolder writes nothing.
    char storedFolder[260] = {};
    motion->GetSaveFolder(storedFolder);
    const bool storedSave = motion->IsSaveImage() == S_OK;
    if (!folder.empty()) {
        std::error_code ec;
        // Errors creating the folder are ignored here; the folder is then set and saving is turned
        // on.
        std::filesystem::create_directories(folder, ec);
        motion->SetSaveFolder(folder.c_str());
        motion->SetSaveImage(TRUE);
    }
    // Pictures are followed only while saving is on: in the folder given here, or else the stored
    // one. With no --save-folder and saving stored as off, nothing is listed.
    const std::string pictures = motion->IsSaveImage() == S_OK ? (folder.empty() ? storedFolder : folder) : "";
    std::set<std::string> seen;
    if (!pictures.empty())
        PrintNewPictures(pictures, &seen);  // what was there before is not this run's

    ComPtr<DetectPrinter> printer = DetectPrinter::Make(detectId);
    DWORD cookie = 0;
    if (!printer || FAILED(point->Advise(static_cast<IZorazEventSink*>(printer.Get()), &cookie)))
        return Fail(kExitFailed, "The motion detector cannot be watched.");

    int code = kExitOk;
    // The detector is set running before the preview starts delivering frames.
    motion->SetRunning(TRUE);
    if (FAILED(video->StartPreview())) {
        code = Fail(kExitFailed, "Cannot start the preview: no camera, or it cannot be opened. See `zorazctl devices`.");
    } else {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            // Each wait lasts at most 50 ms, so the time limit and pending are checked about every
            // 50 ms.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (printer->pending) {
                printer->pending = false;
                if (!pictures.empty())
                    PrintNewPictures(pictures, &seen);  // the previous trigger's
                std::printf("%s Motion.Detect\n",
                            QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8().constData());
                std::fflush(stdout);
            }
        }
        motion->SetRunning(FALSE);
        video->StopPreview();
    }
    // The printer is unhooked on both the preview-failed and the watched path.
    point->Unadvise(cookie);

    // Writing back every stored value undoes each override; settings not given get back the value
    // they already had.
    for (size_t i = 0; i < std::size(kSettings); ++i) {
        const Setting& setting = kSettings[i];
        (motion.Get()->*setting.set)(stored[i]);
    }
    motion->SetSaveFolder(storedFolder);
    motion->SetSaveImage(storedSave ? TRUE : FALSE);
    // The interfaces are released before the detector module is removed.
    motion.Reset();
    video.Reset();
    kernel->RemoveModule(CLSID_MotionDetect);  // writes what is queued, then the stored settings
    // A last listing picks up pictures written while the module was being removed.
    if (!pictures.empty())
        PrintNewPictures(pictures, &seen);
    // The time printed is the requested duration, not the measured one: 2500 ms prints as "2.5 s".
    std::printf("%d trigger%s in %.1f s\n", printer->count, printer->count == 1 ? "" : "s", milliseconds / 1000.0);
    return code;
}

// The subcommand's row in main.cpp's table.
extern const Command kWatchCommand;
const Command kWatchCommand{"watch", "run the motion detector for N seconds, one line per trigger", kHelp, kOptions,
                            RunWatch};

}  // namespace zorazctl
