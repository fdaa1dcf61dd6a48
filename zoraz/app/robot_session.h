// The references the program holds for its whole run, and the status record every status read
// fills: the kernel, the robot and the video module.
#pragma once

#include "interfaces/device.h"
#include "interfaces/kernel.h"
#include "interfaces/video.h"
#include "platform/com/comptr.h"

namespace zoraz::app {

struct RobotSession {
    ComPtr<IZorazKernel> kernel;
    ComPtr<IZorazDevice> device;
    ComPtr<IZorazVideo> video;
    // Target of every ReadStatus of the program; a failed read leaves it as it was, apart from
    // its failure flags.
    ZORAZ_STATUS status{};

    // Reads the status into `status`; the result is not needed, the record tells. A read
    // that fails (the robot's device has gone) leaves no mode standing: the record then says
    // that nobody answers, so the window stops showing a robot that is not there and the
    // loss is reported like any other loss of the robot.
    void ReadStatus()
    {
        if (!device)
            return;
        device->ReadStatus(&status);
        if (status.readFailed) {
            status.mode = ZORAZ_MODE_NONE;
            status.robotActive = 0;
            status.controlChannel = 3;
        }
    }
};

}  // namespace zoraz::app
