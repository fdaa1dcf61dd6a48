// Reading the installed-module list from the registry.
#include "kernel/installed_modules.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "framework/registry_names.h"
#include "platform/registry/regkey.h"

namespace zoraz::kernel {
namespace {

// A class id string is 38 characters; no data longer than this is worth converting.
constexpr DWORD kDataBytes = 1024;

// Cuts `name` to fit a record (255 bytes and a terminator) without splitting a UTF-8 sequence.
void CopyName(std::string_view name, std::array<char, 256>* out)
{
    size_t n = std::min(name.size(), out->size() - 1);
    if (n < name.size())
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
    name.copy(out->data(), n);
    (*out)[n] = '\0';
}

// Reads value `index`, growing the buffers when a name or data is longer than expected.
// False past the last value.
bool ReadValue(HKEY key, DWORD index, std::string* name, DWORD* type, std::string* data)
{
    name->assign(256, '\0');
    data->assign(kDataBytes, '\0');
    for (;;) {
        DWORD nameSize = static_cast<DWORD>(name->size());
        DWORD dataSize = static_cast<DWORD>(data->size());
        LONG rc = RegEnumValue(key, index, name->data(), &nameSize, type,
                               reinterpret_cast<BYTE*>(data->data()), &dataSize);
        if (rc == ERROR_MORE_DATA) {
            name->resize(std::max<size_t>(name->size(), nameSize + 1));
            data->resize(std::max<size_t>(data->size(), dataSize));
            continue;
        }
        if (rc != ERROR_SUCCESS)
            return false;
        name->resize(nameSize);
        // Text ends at its terminator; anything else keeps its byte count.
        const size_t end = *type == REG_SZ ? std::string_view(data->data(), dataSize).find('\0')
                                           : std::string_view::npos;
        data->resize(end == std::string_view::npos ? dataSize : end);
        return true;
    }
}

}  // namespace

HRESULT ReadInstalledModules(std::vector<ModuleItem>* items)
{
    RegKey list = RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey);
    if (!list.IsOpen())
        return E_FAIL;
    DWORD count = 0;
    if (RegQueryInfoKey(list.Get(), nullptr, &count) != ERROR_SUCCESS)
        return E_FAIL;

    items->clear();
    std::string name;
    std::string data;
    for (DWORD index = 0; index < count; ++index) {
        DWORD type = 0;
        // The list may shrink under us (an installer in another process): stop at its end.
        if (!ReadValue(list.Get(), index, &name, &type, &data))
            break;
        ModuleItem item;
        CopyName(name, &item.name);
        if (type != REG_SZ || !StringToGuid(data, &item.clsid))
            item.clsid = GUID_NULL;
        items->push_back(std::move(item));
    }
    return S_OK;
}

}  // namespace zoraz::kernel
