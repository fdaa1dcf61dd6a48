// The robot link module: its IModule life cycle and one method per robot command.
#include "SDK/Control/control_module.h"

#include "SDK/Control/command_batch.h"
#include "framework/module_helpers.h"
#include "framework/settings.h"
#include "interfaces/module_names.h"

namespace zoraz::control {

// A second Initialize while the link is open returns E_UNEXPECTED and changes nothing.
HRESULT ControlModule::Initialize(IZorazKernel* kernel)
{
    if (link_)
        return E_UNEXPECTED;
    kernel_ = ComPtr<IZorazKernel>::Share(kernel);
    // The key holds no values; it exists so that every module has one.
    OpenSettingsForRead(kModuleNameControl, nullptr);
    link_ = OpenDeviceLink();
    if (!link_) {
        // The kernel discards a module that fails here: keep nothing of it.
        kernel_ = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

// Destroying the DeviceLink takes it out of the live-link set. A batch that later gets this
// pointer back is then refused by IsLiveLink and writes nothing.
HRESULT ControlModule::Terminate()
{
    OpenSettingsForWrite(kModuleNameControl);
    link_.reset();
    kernel_ = nullptr;
    return S_OK;
}

HRESULT ControlModule::GetClassID(CLSID* clsid) { return CopyClassId(CLSID_Control, clsid); }

HRESULT ControlModule::GetName(char* buffer, int size) { return CopyModuleName(kModuleNameControl, buffer, size); }

// A std::nullopt from a value function means the argument has no wire value: E_FAIL with nothing
// written. With a null link_ (before Initialize or after Terminate), WriteCommand reports
// kTransferFailed, which is E_FAIL as well.
HRESULT ControlModule::Write(uint8_t code, std::optional<uint8_t> value)
{
    if (!value)
        return ResultToHresult(kRefused);
    return ResultToHresult(WriteCommand(link_.get(), code, *value));
}

// Motor and hand changes are merged into the link's shadow byte. Raising the left arm therefore
// keeps the head and body bits the robot last took.
HRESULT ControlModule::WriteChange(uint8_t code, std::optional<BitChange> change)
{
    if (!change)
        return ResultToHresult(kRefused);
    return ResultToHresult(WriteMerged(link_.get(), code, *change));
}

// An out-of-range direction at a non-stop speed gives std::nullopt and so E_FAIL.
HRESULT ControlModule::Move(LONG direction, LONG speed) { return Write(kCmdMove, MoveValue(direction, speed)); }

HRESULT ControlModule::MoveArm(LONG side, LONG action) { return WriteChange(kCmdMotors, ArmChange(side, action)); }

HRESULT ControlModule::SetHand(LONG side, LONG on) { return WriteChange(kCmdHands, HandChange(side, on)); }

HRESULT ControlModule::SetLeftRightMotor(LONG side, LONG on)
{
    return WriteChange(kCmdMotors, HeadChange(side, on));
}

HRESULT ControlModule::SetForwardBackwardMotor(LONG action) { return WriteChange(kCmdMotors, BodyChange(action)); }

HRESULT ControlModule::SetArmLock(LONG locked) { return Write(kCmdArmLock, ArmLockValue(locked)); }

// Always writes kLightValue (0) under kCmdLight; there is no argument to refuse.
HRESULT ControlModule::ChangeLight() { return Write(kCmdLight, kLightValue); }

// ZORAZ_MODE_NONE gets E_INVALIDARG here. Any other mode missing from the mode table gets E_FAIL
// through Write.
HRESULT ControlModule::SetMode(LONG mode)
{
    if (mode == ZORAZ_MODE_NONE)
        return E_INVALIDARG;
    return Write(kCmdMode, ModeCode(mode));
}

HRESULT ControlModule::SetVideo(LONG on) { return Write(kCmdVideo, VideoValue(on)); }

HRESULT ControlModule::SetVideoChannel(LONG channel) { return Write(kCmdVideoChannel, VideoChannelValue(channel)); }

HRESULT ControlModule::SetControlChannel(LONG channel)
{
    return Write(kCmdControlChannel, ControlChannelValue(channel));
}

HRESULT ControlModule::SetSpeaker(LONG setting) { return Write(kCmdSpeaker, SpeakerValue(setting)); }

HRESULT ControlModule::SetPower(LONG on) { return Write(kCmdPower, PowerValue(on)); }

// The new batch is not tied to this module; it only reaches a link when Send is given a device.
// Detach passes the single reference to the caller.
HRESULT ControlModule::CreateCommandBatch(IZorazCommandBatch** batch)
{
    if (batch == nullptr)
        return E_POINTER;
    *batch = nullptr;
    ComPtr<CommandBatch> made = CommandBatch::Make();
    if (!made)
        return E_OUTOFMEMORY;
    *batch = made.Detach();
    return S_OK;
}

// A null status gives E_FAIL, not E_POINTER. On a failed read, only the three fields set by
// MarkReadFailed change.
HRESULT ControlModule::ReadStatus(ZORAZ_STATUS* status)
{
    if (status == nullptr)
        return ResultToHresult(kRefused);
    StatusReport report{};
    if (ReadStatusReport(link_.get(), &report) != kOk) {
        MarkReadFailed(status);
        return ResultToHresult(kTransferFailed);
    }
    DecodeStatus(report, status);
    return S_OK;
}

// No reference or ownership goes with the pointer. When link_ is null this still returns S_OK with
// *link null, and Send then refuses it.
HRESULT ControlModule::GetDeviceLink(DeviceLink** link)
{
    if (link == nullptr)
        return E_POINTER;
    *link = link_.get();
    return S_OK;
}

// Returns an empty page list.
HRESULT ControlModule::GetPages(CAUUID* pages) { return ReturnPages(pages, {}); }

}  // namespace zoraz::control
