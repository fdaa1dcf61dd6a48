// The in-memory hive tree: lookup by case-insensitive name, ordered values and subkeys.
#include "platform/registry/hive.h"

#include <algorithm>
#include <utility>

namespace zoraz::registry {

namespace {

// Only A to Z are folded, so bytes outside ASCII (including UTF-8 letters) must match exactly.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b)
{
    // The size check comes first, so std::equal never reads past the end of b; for example "Run"
    // matches "rUN", but "Run" and "Runs" fail on size alone.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

const HiveValue* HiveKey::FindValue(std::string_view name) const
{
    for (const HiveValue& v : values_)
        if (NamesEqual(v.name, name))
            return &v;
    return nullptr;
}

void HiveKey::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data)
{
    for (HiveValue& v : values_) {
        // A match keeps the stored name's case: SetValue("PATH") on an existing "Path" changes
        // only its type and data.
        if (NamesEqual(v.name, name)) {
            v.type = type;
            v.data = std::move(data);
            return;
        }
    }
    values_.push_back(HiveValue{std::string(name), type, std::move(data)});
}

bool HiveKey::DeleteValue(std::string_view name)
{
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const HiveValue& v) { return NamesEqual(v.name, name); });
    if (it == values_.end())
        return false;
    values_.erase(it);
    return true;
}

const HiveKey* HiveKey::FindSubkey(std::string_view name) const
{
    for (const auto& k : subkeys_)
        if (NamesEqual(k->name_, name))
            return k.get();
    return nullptr;
}

HiveKey* HiveKey::FindSubkey(std::string_view name)
{
    // The const overload does the search, and casting away const is valid because this overload is
    // reached only through a non-const key.
    return const_cast<HiveKey*>(std::as_const(*this).FindSubkey(name));
}

HiveKey& HiveKey::AddSubkey(std::string_view name, bool* created)
{
    HiveKey* existing = FindSubkey(name);
    if (created)
        *created = existing == nullptr;
    if (existing)
        return *existing;
    // Each subkey sits behind a unique_ptr, so references returned earlier stay valid when the
    // vector grows.
    subkeys_.push_back(std::make_unique<HiveKey>(std::string(name)));
    return *subkeys_.back();
}

bool HiveKey::DeleteSubkey(std::string_view name)
{
    auto it = std::find_if(subkeys_.begin(), subkeys_.end(),
                           [&](const auto& k) { return NamesEqual(k->name_, name); });
    if (it == subkeys_.end())
        return false;
    // Erasing destroys the subkey and its whole subtree, so pointers into it dangle afterwards.
    subkeys_.erase(it);
    return true;
}

const HiveKey* FindKey(const HiveKey& root, const KeyPath& path)
{
    const HiveKey* key = &root;
    for (const std::string& part : path) {
        key = key->FindSubkey(part);
        if (!key)
            return nullptr;
    }
    return key;
}

HiveKey* FindKey(HiveKey& root, const KeyPath& path)
{
    return const_cast<HiveKey*>(FindKey(std::as_const(root), path));
}

bool PathWithin(const KeyPath& path, const KeyPath& ancestor)
{
    // For example, ancestor {"Software"} and path {"SOFTWARE","Zoraz"} give true, while a path
    // shorter than its ancestor gives false.
    if (path.size() < ancestor.size())
        return false;
    for (size_t i = 0; i < ancestor.size(); ++i)
        if (!NamesEqual(path[i], ancestor[i]))
            return false;
    return true;
}

}  // namespace zoraz::registry
