// ControlModule: the robot link module ("Control"). Holds the link to the robot from
// Initialize to Terminate and turns every IZorazDevice call into reports on it.
#pragma once

#include <memory>

#include "SDK/Control/device_link.h"
#include "framework/com_object.h"
#include "interfaces/device.h"
#include "interfaces/kernel.h"
#include "platform/com/propertypage.h"

namespace zoraz::control {

class ControlModule final
    : public ComObject<ControlModule, IZorazDevice, Alias<IModule, IZorazDevice>, ISpecifyPropertyPages> {
public:
    // IModule
    HRESULT Initialize(IZorazKernel* kernel) override;
    HRESULT Terminate() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT GetName(char* buffer, int size) override;

    // IZorazDevice
    HRESULT Move(LONG direction, LONG speed) override;
    HRESULT MoveArm(LONG side, LONG action) override;
    HRESULT SetHand(LONG side, LONG on) override;
    HRESULT SetLeftRightMotor(LONG side, LONG on) override;
    HRESULT SetForwardBackwardMotor(LONG action) override;
    HRESULT SetArmLock(LONG locked) override;
    HRESULT ChangeLight() override;
    HRESULT SetMode(LONG mode) override;
    HRESULT SetVideo(LONG on) override;
    HRESULT SetVideoChannel(LONG channel) override;
    HRESULT SetControlChannel(LONG channel) override;
    HRESULT SetSpeaker(LONG setting) override;
    HRESULT SetPower(LONG on) override;
    HRESULT CreateCommandBatch(IZorazCommandBatch** batch) override;
    HRESULT ReadStatus(ZORAZ_STATUS* status) override;
    HRESULT GetDeviceLink(DeviceLink** link) override;

    // ISpecifyPropertyPages: this module has no pages.
    HRESULT GetPages(CAUUID* pages) override;

private:
    ~ControlModule() override = default;

    HRESULT Write(uint8_t code, std::optional<uint8_t> value);
    HRESULT WriteChange(uint8_t code, std::optional<BitChange> change);

    ComPtr<IZorazKernel> kernel_;
    std::unique_ptr<DeviceLink> link_;
};

}  // namespace zoraz::control
