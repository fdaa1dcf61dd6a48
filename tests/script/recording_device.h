// RecordingDevice: an IZorazDevice that records each call as text ("Move(1,0)"), for tests of
// what the script interpreter sends.
#pragma once

#include <string>
#include <vector>

#include "interfaces/device.h"

namespace zoraz::test {

// Each command method formats its name and arguments as text, appends it to calls and returns
// commandResult, so tests compare calls with strings such as "SetHand(0,1)".
class RecordingDevice final : public IZorazDevice {
public:
    std::vector<std::string> calls;

    // Hands out this object for the three accepted interface ids and adds a reference for each
    // hand-out; any other id gets a null pointer and E_NOINTERFACE.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IModule || iid == IID_IZorazDevice) {
            *out = static_cast<IZorazDevice*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack; the count only shows that references balance.
    ULONG AddRef() override { return ++references; }
    // Release never deletes: the count starts at 1 for the owning stack object, so balanced use
    // leaves it at 1.
    ULONG Release() override { return --references; }
    ULONG references = 1;

    HRESULT Initialize(IZorazKernel*) override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = CLSID_Control;
        return S_OK;
    }
    // Writes an empty name only when the buffer has room for at least the terminating zero; a size
    // of 0 leaves the buffer untouched.
    HRESULT GetName(char* buffer, int size) override
    {
        if (size > 0)
            buffer[0] = 0;
        return S_OK;
    }

    HRESULT Move(LONG direction, LONG speed) override { return Record("Move", direction, speed); }
    HRESULT MoveArm(LONG side, LONG action) override { return Record("MoveArm", side, action); }
    HRESULT SetHand(LONG side, LONG on) override { return Record("SetHand", side, on); }
    HRESULT SetLeftRightMotor(LONG side, LONG on) override
    {
        return Record("SetLeftRightMotor", side, on);
    }
    HRESULT SetForwardBackwardMotor(LONG action) override
    {
        return Record("SetForwardBackwardMotor", action);
    }
    HRESULT SetArmLock(LONG locked) override { return Record("SetArmLock", locked); }
    HRESULT ChangeLight() override { return Record("ChangeLight"); }
    HRESULT SetMode(LONG mode) override { return Record("SetMode", mode); }
    HRESULT SetVideo(LONG on) override { return Record("SetVideo", on); }
    HRESULT SetVideoChannel(LONG channel) override { return Record("SetVideoChannel", channel); }
    HRESULT SetControlChannel(LONG channel) override
    {
        return Record("SetControlChannel", channel);
    }
    HRESULT SetSpeaker(LONG setting) override { return Record("SetSpeaker", setting); }
    HRESULT SetPower(LONG on) override { return Record("SetPower", on); }
    HRESULT CreateCommandBatch(IZorazCommandBatch** batch) override
    {
        *batch = nullptr;
        return E_NOTIMPL;
    }
    // The read itself is recorded; a test makes it fail by setting nextStatus.readFailed, which is
    // also copied out to the caller.
    HRESULT ReadStatus(ZORAZ_STATUS* status) override
    {
        Record("ReadStatus");
        if (status == nullptr)
            return E_FAIL;
        *status = nextStatus;
        return status->readFailed ? E_FAIL : S_OK;
    }
    HRESULT GetDeviceLink(DeviceLink** link) override
    {
        *link = nullptr;
        return S_OK;
    }

    // What ReadStatus hands out.
    ZORAZ_STATUS nextStatus{};
    // What every command returns: scripts must not care.
    HRESULT commandResult = S_OK;

private:
    // Two arguments give "Move(1,0)", one gives "SetMode(3)" and none gives "ChangeLight()", the
    // forms the tests write out.
    HRESULT Record(const char* name, LONG a, LONG b)
    {
        calls.push_back(std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
        return commandResult;
    }
    HRESULT Record(const char* name, LONG a)
    {
        calls.push_back(std::string(name) + "(" + std::to_string(a) + ")");
        return commandResult;
    }
    HRESULT Record(const char* name)
    {
        calls.push_back(std::string(name) + "()");
        return commandResult;
    }
};

}  // namespace zoraz::test
