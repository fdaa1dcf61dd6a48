// zorazctl capture: records the camera for a number of seconds into an AVI file through the
// video module, as the control window's "Start Capture" and "Stop Capture" do.
#include <cstdio>
#include <cstring>

#include "interfaces/video.h"
#include "platform/com/hresult.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"
#include "tools/zorazctl/robot_status.h"
#include "tools/zorazctl/session.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl capture --seconds N FILE.avi\n"
    "\n"
    "Loads the video module through the kernel, sets FILE.avi as its capture file, starts a\n"
    "capture, stops it after N seconds (fractions allowed) and waits for the recording to be\n"
    "copied from the module's temporary file to FILE.avi. The module's settings (devices,\n"
    "compressors, temporary file, frame rate) apply; see `zorazctl devices`.\n"
    "\n"
    "Exits 0 only when the recording was copied. When the copy fails (the file cannot be\n"
    "written, the disk is full) FILE.avi is left as it was and the recording stays in the\n"
    "temporary file, whose path is printed.\n";

// "E_FAIL (0x80004005)", or the number alone for a code without a name.
std::string Code(HRESULT hr)
{
    // Large enough for a code's name plus the eight-digit hex value.
    char text[64];
    const char* name = HResultName(hr);
    if (name)
        std::snprintf(text, sizeof text, "%s (0x%08X)", name, static_cast<unsigned>(hr));
    else
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// The only option this command takes; its value is checked in RunCapture.
constexpr Option kOptions[] = {
    {"seconds", "N", "--seconds needs a positive number of seconds"},
};

}  // namespace

int RunCapture(const Arguments& args)
{
    // -1 marks "not given", which no accepted value can be, since parsed values must be above 0.
    int milliseconds = -1;
    // A value that does not parse, or parses to 0 or less such as "0", is rejected before the
    // other checks.
    if (args.Has("seconds") && (!ParseSeconds(args.Value("seconds"), &milliseconds) || milliseconds <= 0))
        return UsageError("capture", "--seconds needs a positive number of seconds");
    const std::vector<std::string>& files = args.Positional();
    // Checks run in this order: extra argument, missing --seconds, then missing file, and the
    // first one that fails gives the usage error.
    if (files.size() > 1)
        return UsageError("capture", "unexpected argument '" + files[1] + "'");
    if (milliseconds < 0)
        return UsageError("capture", "missing --seconds N");
    if (files.empty())
        return UsageError("capture", "missing the file to record to");
    const std::string& file = files.front();

    KernelSession session;
    if (int code = session.LoadModule(CLSID_ZorazVideo, "The video module"); code != kExitOk)
        return code;
    ComPtr<IZorazVideo> video;
    if (FAILED(session.Kernel()->FindModuleInterface(IID_IZorazVideo, video.PutVoid())))
        return Fail(kExitFailed, "The video module does not answer IZorazVideo.");
    // Any failure to set the capture file is reported as a name that is too long.
    HRESULT hr = video->SetCaptureFile(file.c_str());
    if (FAILED(hr))
        return UsageError("capture", "the file name is too long (at most 259 characters)");
    hr = video->StartCapture();
    if (FAILED(hr))
        return Fail(kExitFailed, "Cannot start capture (" + Code(hr) +
                                     "): no camera, or the camera cannot be opened. See `zorazctl devices`.");
    // Blocks for the whole recording; nothing else runs until it returns.
    Pause(milliseconds);
    // A failure here means the recording was not copied to FILE.avi, so the module is asked for
    // its temporary file to tell the user where the recording is.
    hr = video->StopCapture(FALSE);
    if (FAILED(hr)) {
        // Zeroed so the message still reads cleanly if GetTempFile writes nothing; the size in
        // megabytes is not used.
        char temp[260] = {};
        LONG megabytes = 0;
        video->GetTempFile(temp, &megabytes);
        return Fail(kExitFailed, "The recording could not be copied to " + file + " (" + Code(hr) +
                                     "); it stays in " + temp + ".");
    }
    // For example, 1500 ms prints as "Recorded 1.5 s".
    std::printf("Recorded %.1f s to %s\n", milliseconds / 1000.0, file.c_str());
    return kExitOk;
}

// The subcommand's row in main.cpp's table.
extern const Command kCaptureCommand;
const Command kCaptureCommand{"capture", "record the camera for N seconds into an AVI file",
                              kHelp, kOptions, RunCapture};

}  // namespace zorazctl
