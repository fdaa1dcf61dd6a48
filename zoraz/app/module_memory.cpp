// Reading and writing the remembered module selection.
#include "zoraz/app/module_memory.h"

#include <algorithm>
#include <string>

#include "interfaces/ids.h"
#include "platform/com/comptr.h"
#include "platform/registry/regkey.h"

namespace zoraz::app {
namespace {

constexpr char kSeparator = ';';

}  // namespace

std::optional<std::vector<CLSID>> RememberedModules()
{
    // A missing key or value gives nothing. An empty text, by contrast, gives an empty list, which
    // counts as a stored choice.
    const RegKey key = RegKey::Open(HKEY_CURRENT_USER, kProgramSettingsKey);
    if (!key.IsOpen())
        return std::nullopt;
    const std::optional<std::string> text = key.ReadString(kLoadedModulesValue);
    if (!text)
        return std::nullopt;
    std::vector<CLSID> modules;
    std::string_view rest = *text;
    // Splits on ';', so "{A};{B}" gives the parts "{A}" and "{B}". Parts that StringToGuid rejects
    // are dropped, and the rest keep their order.
    while (!rest.empty()) {
        const std::size_t end = rest.find(kSeparator);
        const std::string_view part = rest.substr(0, end);
        CLSID clsid{};
        if (StringToGuid(part, &clsid))
            modules.push_back(clsid);
        // With no separator left, this was the last part, so rest is emptied to end the loop. A
        // trailing ';' likewise leaves rest empty.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return modules;
}

bool RememberModules(const std::vector<CLSID>& modules)
{
    // Ids are joined with ';' between them and none at the end, the form RememberedModules reads
    // back. An empty list writes empty text.
    std::string text;
    for (const CLSID& clsid : modules) {
        if (!text.empty())
            text += kSeparator;
        text += GuidToString(clsid);
    }
    // Create makes the key when it does not exist yet, so a first write works.
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, kProgramSettingsKey);
    return key.IsOpen() && key.WriteString(kLoadedModulesValue, text);
}

std::vector<CLSID> HouseholdModules() { return {CLSID_Timer, CLSID_TextToSpeech, CLSID_Medication, CLSID_Appointments}; }

bool RememberInstalledHouseholdModules(IZorazKernel* kernel)
{
    if (RememberedModules())
        return true;  // the user's own choice stands
    std::vector<CLSID> installed;
    ComPtr<IEnumModules> list;
    // With a null kernel or a failed listing, installed stays empty and an empty selection is
    // stored.
    if (kernel != nullptr && SUCCEEDED(kernel->EnumInstalledModules(list.Put())) && list) {
        ModuleRecord record{};
        ULONG fetched = 0;
        while (list->Next(1, &record, &fetched) == S_OK && fetched == 1)
            installed.push_back(record.clsid);
    }
    std::vector<CLSID> first;
    // The stored order follows HouseholdModules, not the order in which the kernel lists modules.
    for (const CLSID& clsid : HouseholdModules()) {
        if (std::find(installed.begin(), installed.end(), clsid) != installed.end())
            first.push_back(clsid);
    }
    return RememberModules(first);
}

}  // namespace zoraz::app
