// TestEnvironment: a private registry, device root, audio folder and home for one test, so a
// test never touches the user's settings and tests never see each other's.
#pragma once

#include <string>

#include "platform/com/types.h"

namespace zoraz::test {

class TestEnvironment {
public:
    // Creates the folders, points ZORAZ_REGISTRY_DIR, ZORAZ_DEVICE_ROOT, ZORAZ_AUDIO_OUT, HOME
    // and the XDG folders into them, and creates the module list key as installation does.
    TestEnvironment();
    // Restores the variables and removes the folder.
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const std::string& Root() const { return root_; }
    std::string RegistryDir() const { return root_ + "/registry"; }
    std::string DeviceRoot() const { return root_ + "/devices"; }
    std::string AudioOut() const { return root_ + "/audio"; }
    std::string Home() const { return root_ + "/home"; }

private:
    std::string root_;
};

// Full path of a built program or server ("Hubcore.so", "zoraz-sim").
std::string BinPath(const std::string& name);

// Calls the server's DllRegisterServer (or DllUnregisterServer); returns its result.
HRESULT RegisterServer(const std::string& name);
HRESULT UnregisterServer(const std::string& name);

}  // namespace zoraz::test
