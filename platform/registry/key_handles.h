// Key handles: what an HKEY names (a hive, its folder and a key path, never a pointer into a
// tree that a re-read replaces), the table of open handles, and the predefined roots.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/registry/hive.h"
#include "platform/registry/hive_store.h"
#include "platform/registry/registry.h"

struct RegKeyHandle {
    zoraz::registry::HiveId hive;
    bool predefined = false;
    // Fixed when the key is opened; a predefined root looks the folder up at each call, so
    // a change of $ZORAZ_REGISTRY_DIR takes effect at once.
    std::string folder;
    zoraz::registry::KeyPath path;
    // Set when this process deleted the key (or a key above it) while the handle was open.
    bool deleted = false;
};

namespace zoraz::registry {

// Where a call lands: the hive file's folder, the hive and the key path.
struct KeyTarget {
    HiveId hive;
    std::string folder;
    KeyPath path;
};

// The open handles. Every registry call holds Mutex() while it runs, which also serialises
// the hive store.
class KeyHandles {
public:
    static KeyHandles& Instance();
    std::mutex& Mutex() { return mutex_; }

    // ERROR_INVALID_HANDLE for anything that is neither a root nor an open handle (checked
    // without dereferencing it), ERROR_KEY_DELETED for a handle of a deleted key.
    LONG Resolve(HKEY key, KeyTarget* target) const;

    HKEY Open(const KeyTarget& target);
    // ERROR_INVALID_HANDLE for an unknown handle; the roots are never closed.
    LONG Close(HKEY key);

    // Marks the open handles of `path` and of every key below it as deleted
    // (`includeSelf` false: only those strictly below).
    void MarkDeleted(const KeyTarget& target, bool includeSelf);

private:
    std::mutex mutex_;
    std::unordered_map<RegKeyHandle*, std::unique_ptr<RegKeyHandle>> open_;
};

}  // namespace zoraz::registry
