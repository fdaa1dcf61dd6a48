// Server-wide state of one in-process server: live object and lock counts, and its own path.
//
// The framework is linked statically into each server with hidden visibility, so every
// server library has its own counts, as every server must.
#pragma once

#include <string>

#include "platform/com/types.h"

namespace zoraz::server {

// Every object of the server (factories, modules, pages, enumerators) counts while it lives.
void ObjectCreated();
void ObjectDestroyed();
void Lock(bool lock);

// Holds one server lock for as long as it lives.
class LockGuard {
public:
    LockGuard() { Lock(true); }
    ~LockGuard() { Lock(false); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
};

LONG ObjectCount();
LONG LockCount();

// S_OK when no object and no lock remain, else S_FALSE.
HRESULT CanUnloadNow();

// Full path of the server library this code is linked into.
std::string ModulePath();

// The folder of ModulePath(), with a trailing '/': where the server finds its resources.
std::string ModuleFolder();

}  // namespace zoraz::server
