// The hive files on disk: where they live, the cached tree of each, the cross-process lock,
// re-reading after another process's change, atomic writes, and corrupt files kept aside.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/files/unique_fd.h"
#include "platform/registry/hive.h"

namespace zoraz::registry {

enum class HiveId { ClassesRoot, LocalMachine, CurrentUser };

struct HiveInfo {
    const char* rootName;  // the section prefix in the file
    const char* fileName;
};
const HiveInfo& InfoOf(HiveId id);

// The folder of the hive files at this moment: $ZORAZ_REGISTRY_DIR, else
// $XDG_CONFIG_HOME/zoraz, else ~/.config/zoraz. Empty when there is no home folder at all.
std::string RegistryFolder();

// Every hive this process has touched, keyed by file path. Not thread-safe: the registry calls
// serialise on one process-wide mutex before they get here.
class HiveStore {
public:
    static HiveStore& Instance();

    using ReadFn = std::function<LONG(const HiveKey& root)>;
    // `fn` sets *changed when it changed the tree. It must change nothing when it fails.
    using ModifyFn = std::function<LONG(HiveKey& root, bool* changed)>;

    // Runs `fn` on the hive's current content, under a shared lock, after re-reading the file
    // when another process has replaced it. A missing file is an empty hive.
    LONG Read(const std::string& folder, HiveId id, const ReadFn& fn);

    // Runs `fn` under an exclusive lock on the freshly re-read hive and, when it changed
    // something, writes the whole hive atomically before the lock is released. A write that
    // fails returns ERROR_CANTWRITE and the change is dropped (the file is re-read next time).
    // Out of memory is thrown on, after dropping any half-made change.
    LONG Modify(const std::string& folder, HiveId id, const ModifyFn& fn);

private:
    // Identity of a hive file as last read, to notice a replacement or an edit.
    struct FileStamp {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
        bool operator==(const FileStamp&) const = default;
    };

    struct Cached {
        HiveKey root;
        bool loaded = false;
        bool exists = false;  // the file existed when last looked at
        FileStamp stamp;
        // The file last read stays open, so its inode number cannot be handed to a newer file
        // and be mistaken for the one this tree came from.
        UniqueFd held;
        // Set when the file is there but cannot be used (unreadable, or corrupt and impossible
        // to move aside): reads see an empty hive, writes are refused so nothing is overwritten.
        std::string unusable;
        std::string lastReported;
        uint64_t lastUse = 0;
    };

    class Lock;

    Cached& Entry(const std::string& path);
    void Refresh(Cached& c, const std::string& path, HiveId id, Lock& lock);
    void SetUnusable(Cached& c, std::string why);
    void KeepCorruptAside(Cached& c, const std::string& path, HiveId id, const std::string& why,
                          UniqueFd fd, const FileStamp& stamp);
    void Report(Cached& c, const std::string& line);

    std::map<std::string, Cached> cache_;
    uint64_t useCounter_ = 0;
};

}  // namespace zoraz::registry
