// zorazctl timelapse: takes numbered pictures from the camera at an interval through the video
// and time-lapse modules, as the module menu's "Start" and "Stop" do, and prints each file as it
// is written.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <optional>

#include "interfaces/timelapse.h"
#include "interfaces/video.h"
#include "platform/imaging/encoders.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/robot_status.h"
#include "tools/zorazctl/session.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl timelapse --folder DIR [--template T] [--interval N] [--format EXT]\n"
    "                          [--stamp | --no-stamp] (--count N | --seconds N)...\n"
    "\n"
    "Loads the video and time-lapse modules through the kernel, starts the preview and takes a\n"
    "picture every N seconds into DIR, printing each file as it is written. Stops after --count\n"
    "pictures or --seconds seconds, whichever comes first.\n"
    "\n"
    "  --folder DIR     where the pictures go (must exist and be writable)\n"
    "  --template T     file name template: $1 is the series number, $2 the extension\n"
    "                   (default: the module's, \"img$1.bmp\" at first)\n"
    "  --interval N     seconds between pictures, at least 1 (default: the module's, 10 at first)\n"
    "  --format EXT     save with the encoder of this extension (png, jpg, bmp, ...) and let $2\n"
    "                   stand for it; without it pictures are BMP files\n"
    "  --stamp          draw the date and time into each picture (--no-stamp: do not)\n"
    "\n"
    "The module keeps what is set here as its settings, as its settings pages would.\n"
    "Exits 0 when it ran; 1 when the folder or template is missing (E_PENDING), the folder\n"
    "cannot be written, or --count pictures did not appear in time.\n";

// No option has its own missing-value message (all nullptr), so RunCommand reports a missing value
// with the parser's general message.
constexpr Option kOptions[] = {
    {"folder", "DIR", nullptr},
    {"template", "T", nullptr},
    {"interval", "N", nullptr},
    {"format", "EXT", nullptr},
    {"count", "N", nullptr},
    {"seconds", "N", nullptr},
    {"stamp", nullptr, nullptr},
    {"no-stamp", nullptr, nullptr},
};

// The files in the folder with their modification time and size, so that a picture written
// over an earlier one of the same name (a template without "$1") counts too.
using Listing = std::map<QString, std::pair<quint64, qint64>>;

// Only regular files directly in the folder are listed; subfolders are not entered.
Listing List(const QString& folder)
{
    Listing files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
        files[info.fileName()] = {info.lastModified().toMSecsSinceEpoch(), static_cast<qint64>(info.size())};
    return files;
}

// Holds the parsed options; -1 for interval or stamp means keep the module's stored value, 0 for
// count or milliseconds means not given, and a null encoder means BMP files.
struct Options {
    std::string folder;
    std::optional<std::string> fileTemplate;
    LONG interval = -1;
    const zoraz::imaging::ImageEncoder* encoder = nullptr;
    int stamp = -1;  // -1: as stored
    int count = 0;
    int milliseconds = 0;
};

// Returns kExitOk, or the usage exit code after the message has been printed.
int Parse(const Arguments& args, Options* o)
{
    if (!args.Positional().empty())
        return UsageError("timelapse", "unexpected argument '" + args.Positional().front() + "'");
    // In the order given, so the later of --stamp and --no-stamp counts.
    for (const auto& [a, value] : args.InOrder()) {
        if (a == "stamp" || a == "no-stamp") {
            // stamp becomes 1 for --stamp and 0 for --no-stamp.
            o->stamp = a == "stamp";
        } else if (a == "folder") {
            o->folder = value;
        } else if (a == "template") {
            o->fileTemplate = value;
        } else if (a == "interval") {
            int ms = 0;
            // Only whole seconds are accepted: "3" gives 3000 ms and an interval of 3, while "2.5"
            // gives 2500 ms and is refused.
            if (!ParseSeconds(value, &ms) || ms < 1000 || ms % 1000 != 0)
                return UsageError("timelapse", "--interval needs a whole number of seconds, at least 1");
            o->interval = ms / 1000;
        } else if (a == "format") {
            o->encoder = zoraz::imaging::FindEncoderByExtension(value);
            if (o->encoder == nullptr)
                return UsageError("timelapse", "no image encoder writes '" + value + "' here");
        } else if (a == "count") {
            // The round trip through to_string refuses anything atoi would quietly accept: "05"
            // parses to 5 but prints as "5", so it is refused, as are "+5" and "5x".
            o->count = std::atoi(value.c_str());
            if (o->count <= 0 || std::to_string(o->count) != value)
                return UsageError("timelapse", "--count needs a positive whole number");
        } else if (!ParseSeconds(value, &o->milliseconds) || o->milliseconds <= 0) {
            return UsageError("timelapse", "--seconds needs a positive number of seconds");
        }
    }
    // Both a folder and at least one of --count and --seconds are required.
    if (o->folder.empty())
        return UsageError("timelapse", "missing --folder DIR");
    if (o->count == 0 && o->milliseconds == 0)
        return UsageError("timelapse", "missing --count N or --seconds N");
    return kExitOk;
}

// Only the options given are passed to the module; the others keep what the module has stored.
int Configure(IZorazTimeLapse* t, const Options& o)
{
    if (FAILED(t->SetFolder(o.folder.c_str())))
        return UsageError("timelapse", "the folder name is too long (at most 259 characters)");
    if (o.fileTemplate && FAILED(t->SetTemplate(o.fileTemplate->c_str())))
        return UsageError("timelapse", "the template is too long (at most 259 characters)");
    // interval is -1 when --interval was not given, so the stored interval is left alone.
    if (o.interval >= 0 && FAILED(t->SetInterval(o.interval)))
        return UsageError("timelapse", "the interval is longer than a timer can wait (24 days)");
    if (o.stamp >= 0)
        t->SetTimeStamp(o.stamp ? TRUE : FALSE);
    // The flag first: the encoder rebuilds the file pattern with it.
    t->SetUseCompressor(o.encoder ? TRUE : FALSE);
    if (o.encoder) {
        t->SetEncoder(&o.encoder->clsid);
    } else {
        // Without --format the module's current encoder is set again, so the file pattern is
        // rebuilt with the compressor flag now off.
        CLSID current{};
        t->GetEncoder(&current);
        t->SetEncoder(&current);
    }
    return kExitOk;
}

}  // namespace

int RunTimeLapse(const Arguments& args)
{
    Options o;
    if (int code = Parse(args, &o); code != kExitOk)
        return code;
    QFileInfo folder(QString::fromStdString(o.folder));
    // The folder is checked before any module is loaded, so a bad folder is reported without
    // starting the camera.
    if (!folder.isDir() || !folder.isWritable())
        return Fail(kExitFailed, "Cannot write pictures to " + o.folder + ": not a folder this user can write to.");

    KernelSession session;
    if (int code = session.LoadModule(CLSID_ZorazVideo, "The video module"); code != kExitOk)
        return code;
    if (int code = session.LoadModule(CLSID_TimeLapse, "The time-lapse module"); code != kExitOk)
        return code;
    ComPtr<IZorazVideo> video;
    ComPtr<IZorazTimeLapse> timeLapse;
    if (FAILED(session.Kernel()->FindModuleInterface(IID_IZorazVideo, video.PutVoid())) ||
        FAILED(session.Kernel()->FindModuleInterface(IID_IZorazTimeLapse, timeLapse.PutVoid())))
        return Fail(kExitFailed, "The video or time-lapse module does not answer its interface.");
    if (int code = Configure(timeLapse.Get(), o); code != kExitOk)
        return code;
    LONG interval = 0;
    // The interval is read back because it may be the module's stored value rather than one given
    // here.
    timeLapse->GetInterval(&interval);
    if (interval == 0)
        return Fail(kExitFailed, "The interval is 0, so no picture would be taken; give --interval N.");
    // Start returns E_PENDING when the module has no folder or no template.
    if (timeLapse->Start() == E_PENDING)
        return Fail(kExitFailed, "The time-lapse module has no folder or no file name template (E_PENDING).");
    if (FAILED(video->StartPreview()))
        return Fail(kExitFailed, "Cannot start the preview: no camera, or it cannot be opened. See `zorazctl devices`.");

    // Without --seconds, wait for the pictures asked for and a little more, not forever.
    qint64 limit = o.milliseconds ? o.milliseconds : (static_cast<qint64>(o.count) + 1) * interval * 1000 + 10'000;
    const QString where = folder.absoluteFilePath();
    // The files already in the folder form the baseline, so they are not counted as this run's
    // pictures.
    Listing seen = List(where);
    int written = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limit && (o.count == 0 || written < o.count)) {
        // The folder is listed again every 100 ms.
        Pause(100);
        Listing now = List(where);
        for (const auto& [name, stamp] : now) {
            auto old = seen.find(name);
            if (old == seen.end() || old->second != stamp) {
                std::printf("%s\n", QDir(where).filePath(name).toLocal8Bit().constData());
                std::fflush(stdout);
                // Several files can appear in one pass, so written can go past count before the
                // loop test stops it.
                ++written;
            }
        }
        // The new listing replaces the old one, so a file deleted and written again counts again.
        seen = std::move(now);
    }
    // The time-lapse module is stopped before the preview it takes pictures from.
    timeLapse->Stop();
    video->StopPreview();
    // A shortfall is a failure only without --seconds; with --seconds, fewer pictures than --count
    // is an ordinary end.
    if (o.count != 0 && written < o.count && o.milliseconds == 0)
        return Fail(kExitFailed, "Only " + std::to_string(written) + " of " + std::to_string(o.count) +
                                     " pictures were written in time.");
    return kExitOk;
}

// The subcommand's row in main.cpp's table.
extern const Command kTimeLapseCommand;
const Command kTimeLapseCommand{"timelapse", "take a numbered picture from the camera every N seconds into a folder",
                                kHelp, kOptions, RunTimeLapse};

}  // namespace zorazctl
