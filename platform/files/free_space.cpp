// Free disk space through statvfs, or the test's probe.
#include "platform/files/free_space.h"

#include <sys/statvfs.h>

#include <mutex>

namespace zoraz::files {
namespace {

// Function-local statics are built on first use, whatever the order of static initialisation.
std::mutex& ProbeLock()
{
    static std::mutex lock;
    return lock;
}

FreeSpaceProbe& Probe()
{
    static FreeSpaceProbe probe;
    return probe;
}

}  // namespace

// A set probe answers alone and statvfs is never asked. The probe runs while the lock is held, so
// it cannot be replaced mid-call.
std::optional<uint64_t> FreeBytesForUser(const std::string& path)
{
    {
        std::lock_guard<std::mutex> guard(ProbeLock());
        if (Probe())
            return Probe()(path);
    }
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0)
        return std::nullopt;
    // Both factors are widened to 64 bits before multiplying: 1,000 available blocks of 4,096
    // bytes give 4,096,000.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

void SetFreeSpaceProbeForTest(FreeSpaceProbe probe)
{
    std::lock_guard<std::mutex> guard(ProbeLock());
    Probe() = std::move(probe);
}

}  // namespace zoraz::files
