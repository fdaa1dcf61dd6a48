// KernelSession: the component system as the main program sets it up (the kernel, the control
// module, the robot's IZorazDevice), for one zorazctl command, with clear reasons when it fails.
#pragma once

#include <string>
#include <vector>

#include "interfaces/device.h"
#include "interfaces/kernel.h"
#include "platform/com/comptr.h"

namespace zorazctl {

class KernelSession {
public:
    KernelSession() = default;
    // Removes the modules it loaded (and any they loaded in turn), then releases the kernel.
    // The robot is left as it is: zorazctl is a client, not the robot's owner.
    ~KernelSession();
    KernelSession(const KernelSession&) = delete;
    KernelSession& operator=(const KernelSession&) = delete;

    // Creates the kernel. On failure prints why and returns the exit status to end with;
    // returns kExitOk on success.
    int OpenKernel();
    // OpenKernel, then loads the control module and fetches the robot's interface, as the main
    // program does at start-up. On failure prints why (no robot: where it looked) and returns
    // the exit status; kExitOk on success.
    int OpenRobot();

    // Loads a further module through the kernel, for commands that need one; `title` names it
    // in messages. Returns the exit status as OpenRobot does.
    int LoadModule(REFCLSID clsid, const char* title);

    IZorazKernel* Kernel() const { return kernel_.Get(); }
    IZorazDevice* Device() const { return device_.Get(); }

    // The status record every robot command of this session reads and writes, as the main
    // program's own.
    ZORAZ_STATUS& Status() { return status_; }
    // Reads the robot's status into Status(); false when the read failed.
    bool ReadStatus();

private:
    int RobotNotFound(HRESULT hr);

    bool initialized_ = false;
    ComPtr<IZorazKernel> kernel_;
    ComPtr<IZorazDevice> device_;
    std::vector<CLSID> loaded_;
    ZORAZ_STATUS status_{};
};

}  // namespace zorazctl
