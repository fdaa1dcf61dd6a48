// RegKey: RAII and typed access over the registry calls.
#include "platform/registry/regkey.h"

#include <utility>

// The moved-from object is left with a null handle and ERROR_INVALID_HANDLE, so its destructor's
// Close does nothing and its Status reads like a never-opened key.
RegKey::RegKey(RegKey&& other) noexcept
    : key_(std::exchange(other.key_, nullptr)),
      status_(std::exchange(other.status_, ERROR_INVALID_HANDLE))
{
}

RegKey& RegKey::operator=(RegKey&& other) noexcept
{
    // Without the self check, Close would release the handle that is about to be taken back from
    // `other`, leaving a closed handle stored.
    if (this != &other) {
        Close();
        key_ = std::exchange(other.key_, nullptr);
        status_ = std::exchange(other.status_, ERROR_INVALID_HANDLE);
    }
    return *this;
}

RegKey RegKey::Open(HKEY root, std::string_view path)
{
    HKEY key = nullptr;
    // The view is copied into a std::string because the call needs a zero-terminated name and a
    // string_view need not have one.
    LONG r = RegOpenKeyEx(root, std::string(path).c_str(), KEY_ALL_ACCESS, &key);
    // On failure the object holds no handle but keeps the error code, so a caller can tell a
    // missing key (ERROR_FILE_NOT_FOUND) from other failures through Status.
    return RegKey(r == ERROR_SUCCESS ? key : nullptr, r);
}

RegKey RegKey::Create(HKEY root, std::string_view path, bool* existed)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    LONG r = RegCreateKeyEx(root, std::string(path).c_str(), KEY_ALL_ACCESS, &key, &disposition);
    // A failed call reports `existed` as false, so true always means an open key that was already
    // there.
    if (existed)
        *existed = r == ERROR_SUCCESS && disposition == REG_OPENED_EXISTING_KEY;
    return RegKey(r == ERROR_SUCCESS ? key : nullptr, r);
}

void RegKey::Close()
{
    if (key_)
        RegCloseKey(std::exchange(key_, nullptr));
}

std::optional<std::vector<BYTE>> RegKey::ReadRaw(std::string_view name, DWORD wanted) const
{
    if (!key_)
        return std::nullopt;
    std::string n(name);
    // Another process may change the value between asking its size and reading it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        // The first call only asks for type and size; a value of another type gives nothing at
        // once rather than after reading its bytes.
        if (RegQueryValueEx(key_, n.c_str(), &type, nullptr, &size) != ERROR_SUCCESS ||
            type != wanted)
            return std::nullopt;
        std::vector<BYTE> data(size);
        LONG r = RegQueryValueEx(key_, n.c_str(), &type, data.data(), &size);
        // The value grew after the size was asked, so the loop asks again; after 8 such races the
        // read gives nothing.
        if (r == ERROR_MORE_DATA)
            continue;
        if (r != ERROR_SUCCESS || type != wanted)
            return std::nullopt;
        // The second call may report a smaller size than the first when the value shrank in
        // between, so the buffer is cut to what was actually read.
        data.resize(size);
        return data;
    }
    return std::nullopt;
}

std::optional<std::string> RegKey::ReadString(std::string_view name) const
{
    auto data = ReadRaw(name, REG_SZ);
    if (!data)
        return std::nullopt;
    std::string text(data->begin(), data->end());
    // REG_SZ data carries its terminator, so "abc" arrives as 4 bytes; cutting at the first zero
    // yields the 3-character text.
    if (size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

std::optional<DWORD> RegKey::ReadDword(std::string_view name) const
{
    auto data = ReadRaw(name, REG_DWORD);
    if (!data || data->size() != 4)
        return std::nullopt;
    const std::vector<BYTE>& d = *data;
    // The bytes are little-endian: 05 00 00 00 reads as 5, matching how WriteDword stores them.
    return DWORD(d[0]) | (DWORD(d[1]) << 8) | (DWORD(d[2]) << 16) | (DWORD(d[3]) << 24);
}

std::optional<std::vector<BYTE>> RegKey::ReadBinary(std::string_view name) const
{
    return ReadRaw(name, REG_BINARY);
}

bool RegKey::WriteString(std::string_view name, std::string_view text)
{
    if (!key_)
        return false;
    std::string t(text);  // adds the terminator the call expects
    // The size includes the terminator, so "abc" is sent as 4 bytes; text holding a zero is stored
    // only up to that zero.
    return RegSetValueEx(key_, std::string(name).c_str(), REG_SZ,
                         reinterpret_cast<const BYTE*>(t.c_str()),
                         static_cast<DWORD>(t.size() + 1)) == ERROR_SUCCESS;
}

bool RegKey::WriteDword(std::string_view name, DWORD value)
{
    if (!key_)
        return false;
    // Stored least significant byte first, so 0x01020304 becomes 04 03 02 01, the order ReadDword
    // expects.
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    return RegSetValueEx(key_, std::string(name).c_str(), REG_DWORD, bytes, 4) == ERROR_SUCCESS;
}

bool RegKey::WriteBinary(std::string_view name, std::span<const BYTE> bytes)
{
    if (!key_)
        return false;
    return RegSetValueEx(key_, std::string(name).c_str(), REG_BINARY, bytes.data(),
                         static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool RegKey::DeleteValue(std::string_view name)
{
    // A closed object reports false without calling the registry.
    return key_ && RegDeleteValue(key_, std::string(name).c_str()) == ERROR_SUCCESS;
}
