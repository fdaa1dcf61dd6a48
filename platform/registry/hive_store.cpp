// Hive files on disk: folder lookup, advisory locking, change detection, atomic saving and
// setting corrupt files aside.
#include "platform/registry/hive_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/files/durable_file.h"
#include "platform/files/private_folder.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/registry.h"

namespace zoraz::registry {

namespace {

constexpr HiveInfo kHives[] = {
    {"HKEY_CLASSES_ROOT", "classes.reg"},
    {"HKEY_LOCAL_MACHINE", "machine.reg"},
    {"HKEY_CURRENT_USER", "user.reg"},
};

// Hives of folders no longer in use are dropped beyond this many, closing their files.
constexpr size_t kMaxCachedHives = 24;

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeFolder()
{
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && pw.pw_dir)
        return pw.pw_dir;
    return {};
}

std::string ErrorText(int err)
{
    return std::generic_category().message(err);
}

std::string LocalTimestamp()
{
    std::time_t now = std::time(nullptr);
    struct tm tm;
    ::localtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

// The user's own hive holds a household's settings: its file, its lock and a folder made for it
// are for the owner only. The machine-wide hives stay readable by every user.
bool IsPerUser(HiveId id)
{
    return id == HiveId::CurrentUser;
}

mode_t FileModeOf(HiveId id)
{
    return IsPerUser(id) ? 0600 : 0666;
}

}  // namespace

const HiveInfo& InfoOf(HiveId id)
{
    return kHives[static_cast<int>(id)];
}

std::string RegistryFolder()
{
    std::string dir = Env("ZORAZ_REGISTRY_DIR");
    if (!dir.empty())
        return dir;
    std::string config = Env("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')  // relative values are to be ignored
        return config + "/zoraz";
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config/zoraz";
}

// The advisory lock of one hive: flock on "<hive file>.lock" beside it. Every process that
// uses the store takes it, shared to read and exclusive to change a hive.
class HiveStore::Lock {
public:
    // Takes the lock. For reading, a lock file that cannot be opened (no folder yet, a
    // read-only folder) is no obstacle: hive files are only ever replaced by rename, so an
    // unlocked reader still sees one whole version.
    bool Acquire(const std::string& hivePath, bool exclusive, mode_t mode, std::string* error)
    {
        std::string path = hivePath + ".lock";
        fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode));
        if (!fd_.IsValid() && !exclusive)
            fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd_.IsValid()) {
            if (exclusive)
                *error = "cannot open the lock file '" + path + "': " + ErrorText(errno);
            return !exclusive;
        }
        if (!Flock(exclusive ? LOCK_EX : LOCK_SH)) {
            *error = "cannot lock '" + path + "': " + ErrorText(errno);
            fd_.Reset();
            return !exclusive;
        }
        exclusive_ = exclusive;
        return true;
    }

    bool Held() const { return fd_.IsValid(); }
    bool Exclusive() const { return exclusive_; }

    // From shared to exclusive. Not atomic: the caller looks at the file again afterwards.
    bool Upgrade()
    {
        if (!fd_.IsValid() || exclusive_)
            return exclusive_;
        exclusive_ = Flock(LOCK_EX);
        return exclusive_;
    }

private:
    bool Flock(int op)
    {
        while (::flock(fd_.Get(), op) != 0)
            if (errno != EINTR)
                return false;
        return true;
    }

    UniqueFd fd_;  // closing it releases the lock
    bool exclusive_ = false;
};

HiveStore& HiveStore::Instance()
{
    static HiveStore store;
    return store;
}

HiveStore::Cached& HiveStore::Entry(const std::string& path)
{
    if (cache_.size() >= kMaxCachedHives && cache_.find(path) == cache_.end()) {
        auto oldest = cache_.begin();
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        cache_.erase(oldest);
    }
    Cached& c = cache_[path];
    c.lastUse = ++useCounter_;
    return c;
}

void HiveStore::Report(Cached& c, const std::string& line)
{
    if (line == c.lastReported)
        return;
    c.lastReported = line;
    std::fprintf(stderr, "zoraz registry: %s\n", line.c_str());
}

void HiveStore::SetUnusable(Cached& c, std::string why)
{
    c.root = HiveKey();
    c.unusable = std::move(why);
    Report(c, c.unusable);
}

void HiveStore::KeepCorruptAside(Cached& c, const std::string& path, HiveId id,
                                 const std::string& why, UniqueFd fd, const FileStamp& stamp)
{
    // Never overwrite an earlier corrupt copy: each gets a name of its own.
    std::string base = path + ".corrupt-" + LocalTimestamp();
    std::string aside = base;
    int err = 0;
    for (int n = 2; n < 100; ++n) {
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            err = 0;
            break;
        }
        err = errno;
        if (err != EEXIST)
            break;
        aside = base + "-" + std::to_string(n);
    }
    if (err == 0) {
        c.root = HiveKey();
        c.held.Reset();
        c.exists = false;
        c.loaded = true;
        c.unusable.clear();
        Report(c, "'" + path + "' is not a valid hive (" + why + "); kept it as '" + aside +
                      "' and started " + InfoOf(id).rootName + " empty");
        return;
    }
    c.held = std::move(fd);
    c.stamp = stamp;
    c.exists = true;
    c.loaded = true;
    SetUnusable(c, "'" + path + "' is not a valid hive (" + why +
                       ") and could not be moved aside (" + ErrorText(err) + "); " +
                       InfoOf(id).rootName + " reads as empty and refuses changes");
}

void HiveStore::Refresh(Cached& c, const std::string& path, HiveId id, Lock& lock)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                c.loaded = false;
                SetUnusable(c, "cannot look at '" + path + "': " + ErrorText(errno));
                return;
            }
            if (!(c.loaded && !c.exists)) {
                c.root = HiveKey();
                c.held.Reset();
                c.exists = false;
                c.loaded = true;
            }
            c.unusable.clear();
            return;
        }
        auto stampOf = [](const struct stat& s) {
            return FileStamp{s.st_dev,         s.st_ino,          s.st_size,
                             s.st_mtim.tv_sec, s.st_mtim.tv_nsec, s.st_ctim.tv_sec,
                             s.st_ctim.tv_nsec};
        };
        if (c.loaded && c.exists && c.stamp == stampOf(st))
            return;

        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.IsValid()) {
            if (errno == ENOENT)
                continue;  // replaced or removed by a process that does not lock; look again
            c.loaded = false;
            SetUnusable(c, "cannot open '" + path + "': " + ErrorText(errno));
            return;
        }
        struct stat fst;
        std::string text, error;
        if (::fstat(fd.Get(), &fst) != 0 || !ReadWholeFd(fd.Get(), path, &text, &error)) {
            c.loaded = false;
            SetUnusable(c, error.empty() ? "cannot read '" + path + "'" : error);
            return;
        }
        HiveKey root;
        if (ParseHiveText(text, InfoOf(id).rootName, &root, &error)) {
            c.root = std::move(root);
            c.held = std::move(fd);
            c.stamp = stampOf(fst);
            c.exists = true;
            c.loaded = true;
            c.unusable.clear();
            c.lastReported.clear();
            return;
        }
        // Setting the file aside changes the folder, which needs the exclusive lock; after
        // taking it, start over, since another process may have dealt with the file meanwhile.
        if (lock.Held() && !lock.Exclusive()) {
            if (lock.Upgrade())
                continue;
        }
        struct stat now;
        if (::stat(path.c_str(), &now) == 0 &&
            (now.st_dev != fst.st_dev || now.st_ino != fst.st_ino))
            continue;  // already replaced by a newer file: judge that one instead
        KeepCorruptAside(c, path, id, error, std::move(fd), stampOf(fst));
        return;
    }
    c.loaded = false;
    SetUnusable(c, "'" + path + "' keeps changing under the reader");
}

LONG HiveStore::Read(const std::string& folder, HiveId id, const ReadFn& fn)
{
    if (folder.empty())
        return fn(HiveKey());
    std::string path = folder + "/" + InfoOf(id).fileName;
    Cached& c = Entry(path);
    Lock lock;
    std::string error;
    lock.Acquire(path, false, FileModeOf(id), &error);
    Refresh(c, path, id, lock);
    return fn(c.root);
}

LONG HiveStore::Modify(const std::string& folder, HiveId id, const ModifyFn& fn)
{
    if (folder.empty()) {
        std::fprintf(stderr, "zoraz registry: no folder for the hives (HOME is not set)\n");
        return ERROR_CANTWRITE;
    }
    std::string path = folder + "/" + InfoOf(id).fileName;
    Cached& c = Entry(path);
    std::string error;
    if (IsPerUser(id)) {
        if (!CreatePrivateFolders(folder, &error)) {
            std::fprintf(stderr, "zoraz registry: %s\n", error.c_str());
            return ERROR_CANTWRITE;
        }
    } else {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);  // a failure shows at the lock file
    }
    Lock lock;
    if (!lock.Acquire(path, true, FileModeOf(id), &error)) {
        std::fprintf(stderr, "zoraz registry: %s\n", error.c_str());
        return ERROR_CANTWRITE;
    }
    Refresh(c, path, id, lock);
    if (!c.unusable.empty())
        return ERROR_CANTWRITE;

    bool changed = false;
    LONG result = ERROR_SUCCESS;
    bool saved = false;
    try {
        result = fn(c.root, &changed);
        if (!changed)
            return result;
        // Nobody else can be writing this hive now, so leftovers of killed writers can go.
        RemoveStaleTemporaries(path);
        const std::string text = WriteHiveText(c.root, InfoOf(id).rootName);
        saved = IsPerUser(id) ? WritePrivateFileAtomically(path, text, &error)
                              : WriteFileAtomically(path, text, &error);
    } catch (...) {
        c.loaded = false;  // the tree may hold a half-made change: re-read it next time
        c.held.Reset();
        throw;
    }
    if (!saved) {
        std::fprintf(stderr, "zoraz registry: %s\n", error.c_str());
        c.loaded = false;  // drop the unsaved change: the next call re-reads the file
        c.held.Reset();
        return ERROR_CANTWRITE;
    }
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (!fd.IsValid() || ::fstat(fd.Get(), &st) != 0) {
        c.loaded = false;
        c.held.Reset();
        return result;
    }
    c.held = std::move(fd);
    c.stamp = FileStamp{st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
                        st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    c.exists = true;
    c.loaded = true;
    return result;
}

}  // namespace zoraz::registry
