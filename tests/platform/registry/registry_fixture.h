// A registry of its own for each test: ZORAZ_REGISTRY_DIR points into a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/registry/registry.h"
#include "test_folder.h"

namespace platform_test {

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

class RegistryTest : public ::testing::Test {
protected:
    std::string HivePath(const char* file = "user.reg") const { return dir_ / file; }

    // Writes a REG_SZ value with its terminator.
    static LONG SetText(HKEY key, const char* name, const std::string& text)
    {
        return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1));
    }

    // Reads a REG_SZ value, or "<error N>" / "<type N>".
    static std::string GetText(HKEY key, const char* name)
    {
        char buffer[4096];
        DWORD size = sizeof buffer;
        DWORD type = 0;
        LONG r = RegQueryValueEx(key, name, &type, reinterpret_cast<BYTE*>(buffer), &size);
        if (r != ERROR_SUCCESS)
            return "<error " + std::to_string(r) + ">";
        if (type != REG_SZ)
            return "<type " + std::to_string(type) + ">";
        return std::string(buffer, size ? size - 1 : 0);
    }

    TempFolder dir_;
    ScopedEnv env_{"ZORAZ_REGISTRY_DIR", dir_.Path()};
};

}  // namespace platform_test
