// RegKey: the RAII holder of an open registry key, with typed reads and writes, used by every
// module for its settings.
//
//   bool existed = false;
//   RegKey key = RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Timer", &existed);
//   if (key.IsOpen() && existed)
//       rate = key.ReadDword("Rate").value_or(5);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

class RegKey {
public:
    RegKey() = default;
    ~RegKey() { Close(); }
    RegKey(RegKey&& other) noexcept;
    RegKey& operator=(RegKey&& other) noexcept;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // Opens an existing key below `root` (any open key or a predefined root).
    static RegKey Open(HKEY root, std::string_view path);
    // Opens the key, creating it and every missing key above it; `*existed` (may be null)
    // tells whether it was there before.
    static RegKey Create(HKEY root, std::string_view path, bool* existed = nullptr);

    bool IsOpen() const { return key_ != nullptr; }
    HKEY Get() const { return key_; }
    // The result of the Open or Create that made this object (ERROR_SUCCESS when open).
    LONG Status() const { return status_; }
    void Close();

    // Each read gives nothing when the value is missing or of another type
    // (REG_SZ, REG_DWORD of 4 bytes, REG_BINARY). An empty name is the default value.
    std::optional<std::string> ReadString(std::string_view name) const;
    std::optional<DWORD> ReadDword(std::string_view name) const;
    std::optional<std::vector<BYTE>> ReadBinary(std::string_view name) const;

    // Each write returns true when the value is stored. Text ends at its first zero.
    bool WriteString(std::string_view name, std::string_view text);
    bool WriteDword(std::string_view name, DWORD value);
    bool WriteBinary(std::string_view name, std::span<const BYTE> bytes);
    bool DeleteValue(std::string_view name);

private:
    RegKey(HKEY key, LONG status) : key_(key), status_(status) {}
    // Reads a value of type `wanted` whole, however its size changes between the calls.
    std::optional<std::vector<BYTE>> ReadRaw(std::string_view name, DWORD wanted) const;

    HKEY key_ = nullptr;
    LONG status_ = ERROR_INVALID_HANDLE;
};
