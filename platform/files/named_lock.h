// NamedLock: a machine-wide named lock, held as an exclusive flock on a file in the runtime
// folder ($XDG_RUNTIME_DIR, else /tmp/zoraz-<uid>). The lock dies with its holder, so a crashed
// process never leaves it taken.
#pragma once

#include <string>

class NamedLock {
public:
    NamedLock() = default;
    ~NamedLock() { Release(); }
    NamedLock(NamedLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    NamedLock& operator=(NamedLock&& other) noexcept;
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Takes the lock `name`; false when another holder (this process included) has it or the
    // lock file cannot be made.
    bool TryAcquire(const std::string& name);
    void Release();
    bool Held() const { return fd_ >= 0; }

    // The path of the lock file for `name`.
    static std::string PathOf(const std::string& name);

private:
    int fd_ = -1;
};
