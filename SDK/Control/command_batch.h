// CommandBatch: gathers robot commands by the batch rules and sends them in their fixed order
// over the link of the device it is given.
#pragma once

#include "framework/com_object.h"
#include "interfaces/device.h"

namespace zoraz::control {

class CommandBatch final : public ComObject<CommandBatch, IZorazCommandBatch> {
public:
    HRESULT Clear() override;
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
    HRESULT Send(IZorazDevice* device) override;

private:
    ~CommandBatch() override = default;

    CommandBatchRecord record_{};
};

}  // namespace zoraz::control
