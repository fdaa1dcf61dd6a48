// Atomic, durable file replacement (temporary file, fsync, rename, folder fsync) and whole-file
// reads.
#include "platform/files/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/files/unique_fd.h"

namespace {

// Guards g_hook: CurrentHook reads it and ScopedDurableStepHook writes it, both under this mutex.
std::mutex g_hookMutex;
DurableStepHook g_hook;

// Returns a copy, so each hook call runs outside the lock, and a scope that ends meanwhile cannot
// take the function away mid-call.
DurableStepHook CurrentHook()
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_hook;
}

std::string ErrorText(int err)
{
    return std::generic_category().message(err);
}

void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

struct SplitPath {
    std::string folder;
    std::string name;
};

// Splits at the last slash: "/a" gives "/" and "a", "notes.txt" gives "." and "notes.txt", and
// "data/" gives an empty name, which Run refuses.
SplitPath Split(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file a write really replaces: the target of a symbolic link, so the link survives.
std::string ResolveTarget(const std::string& path)
{
    // When lstat fails (the path does not exist yet), the path is used as given and created there;
    // realpath follows a whole chain of links to the final file.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;  // a dangling link is replaced by the file itself
    return resolved;
}

// "notes.txt" gives ".notes.txt.tmp-", so every temporary starts with a dot;
// RemoveStaleTemporaries builds the same prefix to find leftovers.
std::string TempPrefix(const std::string& name)
{
    return "." + name + ".tmp-";
}

// Also the exact suffix length RemoveStaleTemporaries requires when it recognises a temporary
// name.
constexpr size_t kRandomChars = 6;

constexpr mode_t kOwnerOnlyMode = 0600;

// Random enough to make collisions rare; O_EXCL makes them harmless.
std::string RandomSuffix()
{
    static std::atomic<uint64_t> counter{0};
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Mixes the process id, a per-process counter and the clock, so two processes, or two calls in
    // the same nanosecond, start from different values.
    uint64_t x = (static_cast<uint64_t>(::getpid()) << 32) ^ counter.fetch_add(1) ^
                 static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(ts.tv_sec) << 20);
    // These multiply and shift steps scramble the value, so close inputs give unrelated
    // characters.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    // Takes six base-62 digits from the low end of x: 62^6 is about 56.8 billion possible names.
    for (size_t i = 0; i < kRandomChars; ++i) {
        s += kChars[x % 62];
        x /= 62;
    }
    return s;
}

// One replacement in progress: owns the temporary file until the rename hands it over.
class Replacement {
public:
    enum class Access { KeepOld, OwnerOnly };

    // The hook is copied once here, so setting or clearing a hook during the replacement does not
    // affect it.
    Replacement(std::string target, Access access, std::string* error)
        : target_(std::move(target)), parts_(Split(target_)), access_(access), error_(error),
          hook_(CurrentHook())
    {
    }
    // The descriptor is closed before the unlink. tempPath_ stays set only until the rename
    // succeeds, so a failed replacement removes its temporary file and a finished one leaves the
    // new target alone.
    ~Replacement()
    {
        fd_.Reset();
        if (!tempPath_.empty())
            ::unlink(tempPath_.c_str());
    }

    bool Run(std::string_view bytes)
    {
        // An empty name, "." or ".." would make the rename target a folder.
        if (parts_.name.empty() || parts_.name == "." || parts_.name == "..")
            return Fail("the path names no file", EISDIR);
        // && stops at the first failing step, whose Fail has already set the message; the
        // destructor then removes the temporary file.
        return CreateTemp() && WriteData(bytes) && SyncData() && CloseTemp() && Rename() &&
               SyncFolder();
    }

private:
    // Runs the test hook before a step; a non-zero result is that step's error.
    int Hook(DurableStep step) const { return hook_ ? hook_(step) : 0; }

    bool Fail(const char* what, int err)
    {
        SetError(error_, "cannot replace '" + target_ + "': " + what + ": " + ErrorText(err));
        return false;
    }

    bool CreateTemp()
    {
        // The hook runs before any work, so an injected error leaves no temporary file behind.
        if (int err = Hook(DurableStep::CreateTemp))
            return Fail("creating the temporary file", err);
        struct stat old;
        // Only a regular file lends its mode and owner to the new file; a new target gets 0666
        // less the umask.
        bool hadOld = ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
        std::string prefix = parts_.folder + "/" + TempPrefix(parts_.name);
        // Each EEXIST draws a new suffix; after 100 collisions the step fails with EEXIST. O_EXCL
        // never opens an existing name, even a symbolic link.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = prefix + RandomSuffix();
            const bool ownerOnly = access_ == Access::OwnerOnly;
            int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            ownerOnly ? kOwnerOnlyMode : 0666);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return Fail("creating the temporary file", errno);
            }
            fd_.Reset(fd);
            tempPath_ = candidate;
            if (hadOld) {
                // Best effort: a file the user made private stays private, an executable stays
                // executable, and a file replaced by root keeps its owner.
                if (::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0))
                    (void)::fchown(fd, old.st_uid, old.st_gid);
                // Masking with 07777 keeps the permission, set-id and sticky bits and drops the
                // file-type bits.
                if (!ownerOnly)
                    (void)::fchmod(fd, old.st_mode & 07777);
            }
            // open() honours the umask; an owner-only file gets exactly its mode.
            if (ownerOnly && ::fchmod(fd, kOwnerOnlyMode) != 0)
                return Fail("making the temporary file private", errno);
            return true;
        }
        return Fail("creating the temporary file", EEXIST);
    }

    bool WriteData(std::string_view bytes)
    {
        if (int err = Hook(DurableStep::WriteData))
            return Fail("writing the temporary file", err);
        const char* p = bytes.data();
        size_t left = bytes.size();
        while (left > 0) {
            // write may take fewer bytes than asked; the loop moves on. For example, 100,000 bytes
            // may go as 65,536 and then 34,464.
            ssize_t n = ::write(fd_.Get(), p, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Fail("writing the temporary file", errno);
            }
            // A write that returns 0 would make this loop spin, so it is reported as EIO. Empty
            // input skips the loop and leaves an empty file.
            if (n == 0)
                return Fail("writing the temporary file", EIO);
            p += n;
            left -= static_cast<size_t>(n);
        }
        return true;
    }

    bool SyncData()
    {
        if (int err = Hook(DurableStep::SyncData))
            return Fail("flushing the temporary file", err);
        // Flushing before the rename means the name never points at bytes still held only in
        // memory, so a power cut after the rename finds the whole new content.
        if (::fsync(fd_.Get()) != 0)
            return Fail("flushing the temporary file", errno);
        return true;
    }

    bool CloseTemp()
    {
        if (int err = Hook(DurableStep::CloseTemp))
            return Fail("closing the temporary file", err);
        // EINTR is not counted as a failure: Close has already given up the descriptor, so there
        // is nothing to retry.
        if (fd_.Close() != 0 && errno != EINTR)
            return Fail("closing the temporary file", errno);
        return true;
    }

    bool Rename()
    {
        if (int err = Hook(DurableStep::Rename))
            return Fail("renaming the temporary file over it", err);
        // Temporary and target share a folder, so rename swaps the name in one step and a reader
        // opens either the old file or the new one.
        if (::rename(tempPath_.c_str(), target_.c_str()) != 0)
            return Fail("renaming the temporary file over it", errno);
        tempPath_.clear();  // it is the target now
        return true;
    }

    bool SyncFolder()
    {
        int err = Hook(DurableStep::SyncFolder);
        if (err == 0) {
            UniqueFd dir(::open(parts_.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!dir.IsValid())
                err = errno;
            else if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != ENOTSUP)
                err = errno;  // some file systems cannot flush a folder and say so with EINVAL
        }
        // The rename has already happened, so false here means the content is new and only its
        // survival of a power cut is in doubt.
        if (err != 0)
            return Fail("the new content is in place, but flushing its folder failed", err);
        return true;
    }

    std::string target_;
    SplitPath parts_;
    Access access_;
    std::string* error_;
    DurableStepHook hook_;
    // The temporary file's descriptor, held from CreateTemp until CloseTemp.
    UniqueFd fd_;
    // Non-empty while the temporary file exists under its own name.
    std::string tempPath_;
};

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    // The link is resolved before the split, so the temporary file and the rename land in the
    // folder of the file the link points to.
    Replacement replacement(ResolveTarget(path), Replacement::Access::KeepOld, error);
    return replacement.Run(bytes);
}

bool WritePrivateFileAtomically(const std::string& path, std::string_view bytes,
                                std::string* error)
{
    Replacement replacement(ResolveTarget(path), Replacement::Access::OwnerOnly, error);
    return replacement.Run(bytes);
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string* error)
{
    // The same bytes viewed as chars; they are not copied.
    return WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

bool ReadWholeFd(int fd, std::string_view name, std::string* out, std::string* error,
                 int* errorNumber)
{
    // Cleared first, so the caller's old content never mixes with what is read.
    out->clear();
    struct stat st;
    // The size only reserves room; the loop reads until read returns 0, so a file that changes
    // size meanwhile is still read to its end. A pipe or socket skips the reserve.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        out->reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // errno is saved before the message is built, because building it can allocate and
            // change errno.
            int err = errno;
            if (errorNumber)
                *errorNumber = err;
            SetError(error, "cannot read '" + std::string(name) + "': " + ErrorText(err));
            // On failure, bytes already read are discarded, so the caller never gets a partial
            // file.
            out->clear();
            return false;
        }
        if (n == 0)
            return true;
        out->append(buffer, static_cast<size_t>(n));
    }
}

bool ReadWholeFile(const std::string& path, std::string* out, std::string* error, int* errorNumber)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsValid()) {
        // Saved at once, before string building can overwrite errno.
        int err = errno;
        if (errorNumber)
            *errorNumber = err;
        SetError(error, "cannot open '" + path + "': " + ErrorText(err));
        out->clear();
        return false;
    }
    return ReadWholeFd(fd.Get(), path, out, error, errorNumber);
}

int RemoveStaleTemporaries(const std::string& path)
{
    // Resolved the same way as the writers, so it searches the folder where their temporary files
    // are made.
    SplitPath parts = Split(ResolveTarget(path));
    std::string prefix = TempPrefix(parts.name);
    DIR* dir = ::opendir(parts.folder.c_str());
    // A folder that cannot be opened counts as zero files removed.
    if (!dir)
        return 0;
    int removed = 0;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        // Only names of exactly the prefix plus six characters match, such as ".notes.txt.tmp-"
        // plus six; the six characters themselves are not checked, and a longer name is kept.
        if (name.size() == prefix.size() + kRandomChars && name.starts_with(prefix) &&
            ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

const char* DurableStepName(DurableStep step)
{
    switch (step) {
    case DurableStep::CreateTemp: return "CreateTemp";
    case DurableStep::WriteData: return "WriteData";
    case DurableStep::SyncData: return "SyncData";
    case DurableStep::CloseTemp: return "CloseTemp";
    case DurableStep::Rename: return "Rename";
    case DurableStep::SyncFolder: return "SyncFolder";
    }
    // Reached only for a value outside the enum.
    return "?";
}

ScopedDurableStepHook::ScopedDurableStepHook(DurableStepHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // The previous hook is kept and put back by the destructor, so nested scopes stack; they must
    // end in reverse order.
    previous_ = std::exchange(g_hook, std::move(hook));
}

ScopedDurableStepHook::~ScopedDurableStepHook()
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(previous_);
}
