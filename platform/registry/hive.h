// The in-memory tree of one registry hive: keys with ordered values and ordered subkeys,
// names compared case-insensitively (ASCII) and kept in the case first written.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/types.h"

namespace zoraz::registry {

// True when two key or value names are the same name.
bool NamesEqual(std::string_view a, std::string_view b);

// A value. REG_SZ data holds the text without its terminating zero; every other type holds
// the bytes as given.
struct HiveValue {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;

    std::string_view Text() const
    {
        return {reinterpret_cast<const char*>(data.data()), data.size()};
    }
};

class HiveKey {
public:
    explicit HiveKey(std::string name = {}) : name_(std::move(name)) {}
    HiveKey(const HiveKey&) = delete;
    HiveKey& operator=(const HiveKey&) = delete;
    HiveKey(HiveKey&&) = default;
    HiveKey& operator=(HiveKey&&) = default;

    const std::string& Name() const { return name_; }

    // Values in first-write order.
    const std::vector<HiveValue>& Values() const { return values_; }
    const HiveValue* FindValue(std::string_view name) const;
    // Replaces the data of an existing value in place (keeping its position and the case of
    // its name) or appends a new value.
    void SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool DeleteValue(std::string_view name);
    void ClearValues() { values_.clear(); }

    // Subkeys in creation order.
    const std::vector<std::unique_ptr<HiveKey>>& Subkeys() const { return subkeys_; }
    const HiveKey* FindSubkey(std::string_view name) const;
    HiveKey* FindSubkey(std::string_view name);
    // The existing subkey of that name, or a new one appended last.
    HiveKey& AddSubkey(std::string_view name, bool* created = nullptr);
    bool DeleteSubkey(std::string_view name);
    void ClearSubkeys() { subkeys_.clear(); }

private:
    std::string name_;
    std::vector<HiveValue> values_;
    std::vector<std::unique_ptr<HiveKey>> subkeys_;
};

using KeyPath = std::vector<std::string>;

// The key at `path` below `root` (the root itself for an empty path), or null.
const HiveKey* FindKey(const HiveKey& root, const KeyPath& path);
HiveKey* FindKey(HiveKey& root, const KeyPath& path);

// True when `path` is `ancestor` or lies below it.
bool PathWithin(const KeyPath& path, const KeyPath& ancestor);

}  // namespace zoraz::registry
