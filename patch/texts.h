// Mendkit's own words: the dialog's caption and controls, the file names it works on and
// every message it shows.
#pragma once

namespace zoraz::patch {

// Every message box carries the program's name as its caption.
inline constexpr const char* kProgramName = "Mendkit";

inline constexpr const char* kDialogCaption = "Wendlock Patch 1";
inline constexpr const char* kInstallCaption = "Install";
inline constexpr const char* kCancelCaption = "Cancel";
inline constexpr const char* kDisableVideoCaption = "Disable Video Module";
inline constexpr const char* kPathLabel = "Installation Path:";
inline constexpr const char* kBrowseCaption = "Browse";
inline constexpr const char* kBrowseTitle = "Select Tandrel software installation folder";

// Control ids of the dialog, also the controls' object names ("control" followed by the id).
enum : int {
    kIdInstall = 1,
    kIdCancel = 2,
    kIdDisableVideo = 1000,
    kIdPath = 1001,
    kIdBrowse = 1002,
};

// The files in the installation folder; the folder text is put in front of them unchanged.
inline constexpr const char* kProgramFile = "zoraz";
inline constexpr const char* kBackupFile = "zoraz.bak";
inline constexpr const char* kVideoModuleFile = "Lensor.so";

// The video module's class, under the classes root.
inline constexpr const char* kVideoClassKey = "Zoraz.ZorazVideo";

inline constexpr const char* kCannotFind =
    "Cannot find Zoraz.exe. Make sure the software is properly installed";
inline constexpr const char* kPatched = "Zoraz.exe patched successfully";
inline constexpr const char* kPatchFailed =
    "An error occurred while patching Zoraz.exe. You may have to reinstall and try again";
inline constexpr const char* kVideoNotInstalled = "Video module not installed";
inline constexpr const char* kVideoDisabled = "Video module disabled";
inline constexpr const char* kVideoNotDisabled = "Failed to disable video module";
inline constexpr const char* kPathTooLong =
    "The installation path is too long. Choose a folder with a shorter path";

}  // namespace zoraz::patch
