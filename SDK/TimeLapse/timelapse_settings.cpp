// Reading and writing the time-lapse module's registry values.
#include "SDK/TimeLapse/timelapse_settings.h"

#include <QStandardPaths>

#include "framework/settings.h"
#include "interfaces/module_names.h"

namespace zoraz::timelapse {
namespace {

// Value names under the module's settings key, shared by loading and saving.
constexpr const char* kTime = "Time";
constexpr const char* kPath = "Path";
constexpr const char* kTemplate = "Template";
constexpr const char* kUseCompressor = "UseCompressor";
constexpr const char* kTimeStamp = "TimeStamp";
constexpr const char* kCompressor = "Compressor";

std::string DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

}  // namespace

TimeLapseSettings LoadTimeLapseSettings(REFCLSID firstEncoder)
{
    TimeLapseSettings s;
    s.encoder = firstEncoder;
    bool existed = false;
    RegKey key = zoraz::OpenSettingsForRead(kModuleNameTimeLapse, &existed);
    // A key that cannot be opened, or was only just created, gives the defaults with the documents
    // folder, and nothing is read.
    if (!key.IsOpen() || !existed) {
        s.folder = DocumentsFolder();
        return s;
    }
    // Each stored value replaces its default only when it fits. A Time of 3000000 exceeds
    // kMaxInterval, so the interval stays 10; a 260-character Path is ignored.
    if (std::optional<DWORD> time = key.ReadDword(kTime); time && *time <= static_cast<DWORD>(kMaxInterval))
        s.interval = static_cast<LONG>(*time);
    if (std::optional<std::string> path = key.ReadString(kPath); path && path->size() <= kMaxPathChars)
        s.folder = *path;
    if (std::optional<std::string> text = key.ReadString(kTemplate); text && text->size() <= kMaxPathChars)
        s.fileTemplate = *text;
    // An absent flag reads as 0, which means off.
    s.useCompressor = key.ReadDword(kUseCompressor).value_or(0) != 0;
    s.timeStamp = key.ReadDword(kTimeStamp).value_or(0) != 0;
    CLSID stored;
    // A Compressor that does not parse as a class id leaves firstEncoder in place.
    if (std::optional<std::string> id = key.ReadString(kCompressor); id && StringToGuid(*id, &stored))
        s.encoder = stored;
    return s;
}

void SaveTimeLapseSettings(const TimeLapseSettings& s)
{
    RegKey key = zoraz::OpenSettingsForWrite(kModuleNameTimeLapse);
    if (!key.IsOpen())
        return;
    // SetInterval and the loader keep the interval within 0..kMaxInterval, so the DWORD cast keeps
    // its value.
    key.WriteDword(kTime, static_cast<DWORD>(s.interval));
    key.WriteString(kPath, s.folder);
    key.WriteString(kTemplate, s.fileTemplate);
    key.WriteDword(kUseCompressor, s.useCompressor ? 1 : 0);
    key.WriteDword(kTimeStamp, s.timeStamp ? 1 : 0);
    key.WriteString(kCompressor, GuidToString(s.encoder));
}

}  // namespace zoraz::timelapse
