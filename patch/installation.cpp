// The installation steps: backup, new program beside it, into place, backup gone; then the
// optional unregistration of the video module.
#include "patch/installation.h"

#include <filesystem>
#include <system_error>

#include "framework/ui/message_box.h"
#include "patch/texts.h"
#include "patch/video_module.h"
#include "platform/files/durable_file.h"

namespace zoraz::patch {
namespace {

namespace fs = std::filesystem;

void Tell(HWND owner, const char* text)
{
    MessageBox(owner, text, kProgramName, MB_OK);
}

// Keeps the old program under the backup name while it stays under its own name too (a second
// link to it), so that the folder never lacks a main program. An existing backup, like a
// missing program, refuses the step. Where the file system has no hard links, the backup is a
// copy that keeps the mode.
std::error_code KeepBackup(const std::string& program, const std::string& backup)
{
    std::error_code ec;
    fs::create_hard_link(program, backup, ec);
    if (ec == std::errc::operation_not_permitted || ec == std::errc::operation_not_supported ||
        ec == std::errc::too_many_links) {
        if (!fs::is_regular_file(program, ec))
            return ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory);
        fs::copy_file(program, backup, fs::copy_options::none, ec);
    }
    return ec;
}

// Puts the old program back under its own name, whatever the replacement got to.
void RestoreBackup(const std::string& program, const std::string& backup)
{
    std::error_code ec;
    // When both names still hold the same file, the rename does nothing and the backup name
    // is simply dropped.
    fs::rename(backup, program, ec);
    if (!ec && fs::exists(backup, ec))
        fs::remove(backup, ec);
}

}  // namespace

bool RunInstallation(const InstallRequest& request, std::span<const uint8_t> image, HWND owner)
{
    const std::string program = request.folder + kProgramFile;
    const std::string backup = request.folder + kBackupFile;
    if (backup.size() > kMaxPathBytes) {
        Tell(owner, kPathTooLong);
        return false;
    }

    bool patched = false;
    if (std::error_code ec = KeepBackup(program, backup)) {
        // A name longer than the file system takes is said so, not taken for a missing program.
        Tell(owner, ec == std::errc::filename_too_long ? kPathTooLong : kCannotFind);
    } else if (WriteFileAtomically(program, image, nullptr)) {
        std::error_code ec;
        fs::remove(backup, ec);
        patched = true;
        Tell(owner, kPatched);
    } else {
        RestoreBackup(program, backup);
        Tell(owner, kPatchFailed);
    }

    if (request.disableVideo)
        DisableVideoModule(owner);
    return patched;
}

}  // namespace zoraz::patch
