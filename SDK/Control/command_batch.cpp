// The command batch object: the batch rules over its record, and sending.
#include "SDK/Control/command_batch.h"

#include "SDK/Control/batch_rules.h"
#include "SDK/Control/device_link.h"

namespace zoraz::control {

// Replaces the whole record with a value-initialized one, so every command recorded so far is
// dropped. The motor and hand shadows live in the DeviceLink and are not touched.
HRESULT CommandBatch::Clear()
{
    record_ = CommandBatchRecord{};
    return S_OK;
}

// Each setter only records into record_ through its batch rule and writes nothing to the robot. A
// refusal leaves the record as it was and comes back as E_FAIL.
HRESULT CommandBatch::Move(LONG direction, LONG speed) { return ResultToHresult(BatchMove(record_, direction, speed)); }

HRESULT CommandBatch::MoveArm(LONG side, LONG action) { return ResultToHresult(BatchMoveArm(record_, side, action)); }

HRESULT CommandBatch::SetHand(LONG side, LONG on) { return ResultToHresult(BatchSetHand(record_, side, on)); }

HRESULT CommandBatch::SetLeftRightMotor(LONG side, LONG on)
{
    return ResultToHresult(BatchSetLeftRightMotor(record_, side, on));
}

HRESULT CommandBatch::SetForwardBackwardMotor(LONG action)
{
    return ResultToHresult(BatchSetForwardBackwardMotor(record_, action));
}

HRESULT CommandBatch::SetArmLock(LONG locked) { return ResultToHresult(BatchSetArmLock(record_, locked)); }

// Records nothing and always succeeds, so a batch never sends a light report.
HRESULT CommandBatch::ChangeLight() { return S_OK; }

HRESULT CommandBatch::SetMode(LONG mode) { return ResultToHresult(BatchSetMode(record_, mode)); }

HRESULT CommandBatch::SetVideo(LONG on) { return ResultToHresult(BatchSetVideo(record_, on)); }

HRESULT CommandBatch::SetVideoChannel(LONG channel) { return ResultToHresult(BatchSetVideoChannel(record_, channel)); }

HRESULT CommandBatch::SetControlChannel(LONG channel)
{
    return ResultToHresult(BatchSetControlChannel(record_, channel));
}

HRESULT CommandBatch::SetSpeaker(LONG setting) { return ResultToHresult(BatchSetSpeaker(record_, setting)); }

// Writes the recorded commands over the given device's link. The record is not cleared, on success
// or on failure, so calling Send again sends the same reports again.
HRESULT CommandBatch::Send(IZorazDevice* device)
{
    if (device == nullptr)
        return E_POINTER;
    DeviceLink* link = nullptr;
    // The device hands back a raw pointer. For a ControlModule it is its link_, which is null
    // before Initialize and after Terminate.
    const HRESULT hr = device->GetDeviceLink(&link);
    if (FAILED(hr))
        return hr;
    // A device without an open link, or one that hands back a link that is not ours, gets
    // nothing written: its pointer is never followed.
    if (!IsLiveLink(link))
        return ResultToHresult(kTransferFailed);
    // Merged steps go through the link's shadow, so a batch that changes one motor keeps the bits
    // of the others. The first failing write ends the loop; reports already written stay sent.
    for (const BatchStep& step : BatchSteps(record_)) {
        const int result = step.merged ? WriteMerged(link, step.code, step.change)
                                       : WriteCommand(link, step.code, step.value);
        if (result != kOk)
            return ResultToHresult(result);
    }
    return S_OK;
}

}  // namespace zoraz::control
