// Reading and writing the motion detector's registry values.
#include "SDK/motion/motion_settings.h"

#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>

#include "framework/settings.h"
#include "interfaces/module_names.h"

namespace zoraz::motion {

// An absolute $XDG_DOCUMENTS_DIR wins over Qt's documents location. An empty result, or one of 260
// characters or more, becomes the temp directory, so the folder fits the settings field with its
// terminator.
std::string DocumentsFolder()
{
    std::string folder;
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg != nullptr && xdg[0] == '/')
        folder = xdg;
    else
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (folder.empty() || folder.size() >= kPathSize)
        folder = std::filesystem::temp_directory_path().string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);  // a failure shows when a picture is saved
    return folder;
}

MotionSettings LoadMotionSettings()
{
    MotionSettings settings;
    bool existed = false;
    RegKey key = zoraz::OpenSettingsForRead(kModuleNameMotionDetect, &existed);
    if (key.IsOpen() && existed) {
        for (const SettingsValue& value : kSettingsValues)
            settings.*value.field = static_cast<LONG>(key.ReadDword(value.name).value_or(
                static_cast<DWORD>(value.whenMissing)));
        // Any non-zero DWORD counts as on, and a missing value counts as off.
        settings.saveImage = key.ReadDword(kSaveImageValue).value_or(0) != 0;
        std::string folder = key.ReadString(kSaveFolderValue).value_or(std::string());
        // A stored folder too long for the field is not ours to trust.
        if (folder.size() < kPathSize)
            settings.saveFolder = folder;
    }
    // The folder is empty when there was no key, no stored value, or a stored value of kPathSize
    // characters or more; each case falls back to the documents folder.
    if (settings.saveFolder.empty())
        settings.saveFolder = DocumentsFolder();
    return settings;
}

void SaveMotionSettings(const MotionSettings& settings)
{
    RegKey key = zoraz::OpenSettingsForWrite(kModuleNameMotionDetect);
    // When the key cannot be opened for writing, nothing is written and the caller is not told.
    if (!key.IsOpen())
        return;
    // Each LONG is stored as its DWORD bit pattern and is turned back by the cast in
    // LoadMotionSettings.
    for (const SettingsValue& value : kSettingsValues)
        key.WriteDword(value.name, static_cast<DWORD>(settings.*value.field));
    key.WriteDword(kSaveImageValue, settings.saveImage ? 1 : 0);
    key.WriteString(kSaveFolderValue, settings.saveFolder);
}

}  // namespace zoraz::motion
