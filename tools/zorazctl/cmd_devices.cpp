// zorazctl devices: lists the capture devices and the compressors the video module can use,
// each with the display name under which the module stores it.
#include <cstdio>

#include "platform/media/media.h"
#include "tools/zorazctl/command.h"
#include "tools/zorazctl/exit_codes.h"

namespace zorazctl {
namespace {

constexpr const char* kHelp =
    "Usage: zorazctl devices\n"
    "\n"
    "Lists the video devices, the audio devices, the video compressors and the audio\n"
    "compressors, in the order the video module takes them (it uses the first device of each\n"
    "kind unless its settings name another). Each line shows the name a person reads and the\n"
    "display name stored in the settings (\"VideoDevice\", \"VideoCompressor\", ...).\n"
    "\n"
    "ZORAZ_VIRTUAL_DEVICES=1 adds the test camera and microphone; ZORAZ_REAL_DEVICES=0 hides\n"
    "the machine's own devices.\n";

// Pairs a printed heading with the CLSID of the device or compressor category listed under it.
struct Category {
    const char* title;
    const CLSID* clsid;
};
// The order of this table is the order in which the sections are printed.
constexpr Category kCategories[] = {
    {"Video devices", &CLSID_VideoInputDeviceCategory},
    {"Audio devices", &CLSID_AudioInputDeviceCategory},
    {"Video compressors", &CLSID_VideoCompressorCategory},
    {"Audio compressors", &CLSID_AudioCompressorCategory},
};

}  // namespace

int RunDevices(const Arguments& args)
{
    // The command takes no positional arguments.
    if (!args.Positional().empty())
        return UsageError("devices", "unexpected argument '" + args.Positional().front() + "'");
    for (const Category& category : kCategories) {
        // Returns the monikers in the category in their enumeration order; an empty result is
        // handled below.
        auto monikers = zoraz::media::ListCategory(*category.clsid);
        std::printf("%s:\n", category.title);
        // An empty category still gets a line so that every heading is followed by something.
        if (monikers.empty())
            std::printf("  (none)\n");
        // The readable name is padded to 32 columns; a longer name pushes the display name further
        // right.
        for (const auto& moniker : monikers)
            std::printf("  %-32s %s\n", zoraz::media::FriendlyName(moniker.Get()).c_str(),
                        zoraz::media::DisplayName(moniker.Get()).c_str());
    }
    return kExitOk;
}

// The subcommand's row in main.cpp's table.
extern const Command kDevicesCommand;
const Command kDevicesCommand{"devices", "list the cameras, microphones and compressors the video module can use",
                              kHelp, {}, RunDevices};

}  // namespace zorazctl
