// Data file locations, path checks, and whole-file reads and replacements through the durable
// file helper.
#include "SDK/reminders/data_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "SDK/reminders/text.h"
#include "interfaces/module.h"
#include "platform/files/durable_file.h"
#include "platform/files/private_folder.h"

namespace zoraz::reminders {

std::string DefaultDataFile(const char* fileName)
{
    std::filesystem::path folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        folder = data;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        folder = std::filesystem::path(home) / ".local" / "share";
    else
        folder = std::filesystem::temp_directory_path();
    folder /= "Zoraz Modules";
    // A household's medication and appointments: the folder is for the owner only. A failure
    // shows when the file is written.
    CreatePrivateFolders(folder.string(), nullptr);
    return (folder / fileName).string();
}

HRESULT SetDataPath(const char* path, std::string* dataFile)
{
    if (path == nullptr)
        return E_POINTER;
    if (std::strlen(path) > kMaxDataPathLength)
        return E_INVALIDARG;
    *dataFile = path;
    return S_OK;
}

HRESULT GetDataPath(const std::string& dataFile, char* buffer)
{
    return CopyToBuffer(dataFile, buffer, kZorazPathSize);
}

void TakeStoredDataPath(const std::string& stored, std::string* dataFile)
{
    if (stored.size() <= kMaxDataPathLength)
        *dataFile = stored;
}

ReadOutcome ReadDataFile(const std::string& path, std::string* bytes, std::string* error)
{
    int err = 0;
    if (ReadWholeFile(path, bytes, error, &err))
        return ReadOutcome::Read;
    // Only a real input/output error of a file that opened counts as unreadable; everything
    // else means there is no file to load here.
    return err == EIO ? ReadOutcome::Failed : ReadOutcome::Absent;
}

bool ReplaceDataFile(const std::string& path, const std::string& bytes, std::string* error)
{
    return WritePrivateFileAtomically(path, bytes, error);
}

}  // namespace zoraz::reminders
