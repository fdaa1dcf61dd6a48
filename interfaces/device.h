// The robot: IZorazDevice (one method per robot command, and the status read), the command
// batch, the decoded status record and the argument values the commands take.
#pragma once

#include <cstddef>

#include "interfaces/ids.h"
#include "interfaces/module.h"
#include "platform/com/unknown.h"

// The open link to the robot's device node. Owned by the robot link module, which alone knows
// its layout; others only pass the pointer back (IZorazCommandBatch::Send).
struct DeviceLink;

struct IZorazCommandBatch;

// ---------------------------------------------------------------------------------------------
// Argument values.
// ---------------------------------------------------------------------------------------------

// Operating modes: what SetMode takes and what ReadStatus reports in ZORAZ_STATUS::mode.
enum ZorazMode : LONG {
    ZORAZ_MODE_NONE = 0,          // no valid mode: the robot is not answering. SetMode refuses it
    ZORAZ_MODE_INITIALIZING = 1,  // reported while the robot starts; SetMode refuses it
    ZORAZ_MODE_STANDBY = 2,       // switched off
    ZORAZ_MODE_REMOTE = 3,
    ZORAZ_MODE_MONITOR = 4,  // also what the robot reports right after SetPower(1)
    ZORAZ_MODE_AUTO = 5,
    ZORAZ_MODE_GREET = 6,
    ZORAZ_MODE_SENTRY = 7,
    ZORAZ_MODE_MONITOR_ALT = 8,  // set only: the robot reports it back as ZORAZ_MODE_MONITOR
};

// Move(direction, speed).
enum ZorazDirection : LONG {
    ZORAZ_MOVE_FORWARD = 1,
    ZORAZ_MOVE_BACKWARD = 2,
    ZORAZ_MOVE_TURN_RIGHT = 3,
    ZORAZ_MOVE_TURN_LEFT = 4,
    ZORAZ_MOVE_FORWARD_RIGHT = 5,
    ZORAZ_MOVE_FORWARD_LEFT = 6,
    ZORAZ_MOVE_BACKWARD_RIGHT = 7,
    ZORAZ_MOVE_BACKWARD_LEFT = 8,
};
enum ZorazSpeed : LONG {
    ZORAZ_SPEED_FAST = 0,
    ZORAZ_SPEED_NORMAL = 1,
    ZORAZ_SPEED_STOP = 2,  // stops, whatever the direction
};

// MoveArm(side, action) and SetForwardBackwardMotor(action). Side 0 is the left arm, hand or
// head direction; any other side is the right one.
enum ZorazMotorAction : LONG {
    ZORAZ_ARM_RAISE = 0,
    ZORAZ_ARM_LOWER = 1,
    ZORAZ_BODY_FORWARD = 2,
    ZORAZ_BODY_BACKWARD = 3,
    ZORAZ_MOTOR_STOP = 4,
};

// SetSpeaker(setting): 0 to 5; the main program uses these two.
enum ZorazSpeaker : LONG {
    ZORAZ_SPEAKER_OFF = 0,
    ZORAZ_SPEAKER_ON = 3,
};

// ---------------------------------------------------------------------------------------------
// Records.
// ---------------------------------------------------------------------------------------------

#pragma pack(push, 1)
// The robot's status report, decoded by ReadStatus. Packed as listed: 24 bytes. The main
// program reads mode, videoChannel, controlChannel, robotActive, armLocked and readFailed; the
// other fields are decoded faithfully but their meaning is the robot's own.
struct ZORAZ_STATUS {
    LONG mode;            // a ZorazMode; ZORAZ_MODE_NONE whenever robotActive is 0
    BYTE stateBitsA;      // 0 to 3
    LONG videoChannel;    // 0 or 1
    LONG controlChannel;  // 0, 1 or 2; 3 when none is reported
    LONG stateFieldB;     // 1 to 3
    BYTE flag1_7;
    BYTE flag1_6;
    BYTE robotActive;  // 1 when the robot answers with a valid mode
    BYTE armLocked;    // 1 when the arm lock is engaged
    BYTE flag0_0;
    BYTE flag0_1;
    BYTE readFailed;  // 1 when the read failed: then only this and the two flag0_* were written
};
#pragma pack(pop)
static_assert(sizeof(ZORAZ_STATUS) == 24);
static_assert(offsetof(ZORAZ_STATUS, stateBitsA) == 4);
static_assert(offsetof(ZORAZ_STATUS, videoChannel) == 5);
static_assert(offsetof(ZORAZ_STATUS, controlChannel) == 9);
static_assert(offsetof(ZORAZ_STATUS, stateFieldB) == 13);
static_assert(offsetof(ZORAZ_STATUS, robotActive) == 19);
static_assert(offsetof(ZORAZ_STATUS, readFailed) == 23);

// What one IZorazCommandBatch holds: the commands gathered so far, as their wire values.
struct CommandBatchRecord {
    BYTE present;         // CommandBatchPresent bits: which commands Send writes
    BYTE mode;            // mode code (command 1 value)
    BYTE move;            // move value (command 3 value)
    BYTE armBits;         // arm-motor value bits
    BYTE armMask;         // which bits of armBits apply
    BYTE handBits;        // hand value bits
    BYTE handMask;        // which bits of handBits apply
    BYTE armLock;         // arm lock value (command 16)
    BYTE video;           // video value (command 19)
    BYTE speaker;         // speaker value (command 21)
    BYTE videoChannel;    // stored, not sent
    BYTE controlChannel;  // stored, not sent
};
static_assert(sizeof(CommandBatchRecord) == 12);
static_assert(offsetof(CommandBatchRecord, armLock) == 7);
static_assert(offsetof(CommandBatchRecord, controlChannel) == 11);

// Bits of CommandBatchRecord::present (0x02 is never used).
enum CommandBatchPresent : BYTE {
    BATCH_HAS_MODE = 0x01,
    BATCH_HAS_MOVE = 0x04,
    BATCH_HAS_ARM_MOTORS = 0x08,
    BATCH_HAS_HANDS = 0x10,
    BATCH_HAS_ARM_LOCK = 0x20,
    BATCH_HAS_VIDEO = 0x40,
    BATCH_HAS_SPEAKER = 0x80,
};

// ---------------------------------------------------------------------------------------------
// Interfaces.
// ---------------------------------------------------------------------------------------------

// The robot. Implemented by the robot link module; called by the main program (its control
// panel, status poll and script interpreter).
//
// Each command writes one 4-byte command report to the robot. Slots 7 to 19 and 21 return S_OK,
// or E_FAIL when an argument is refused (nothing is sent then) or the device transfer fails.
// The robot is the authority on its state: a command that the robot must confirm (mode,
// channels, arm lock, power) is followed by ReadStatus calls until it reports the new value.
struct IZorazDevice : IModule {
    ZORAZ_INTERFACE_IID(IID_IZorazDevice);

    // Slot 7. Walks in a ZorazDirection at a ZorazSpeed; ZORAZ_SPEED_STOP stops whatever the
    // direction. E_FAIL for a direction outside 1 to 8.
    virtual HRESULT Move(LONG direction, LONG speed) = 0;

    // Slot 8. Raises, lowers or stops one arm (side 0 left, else right): ZORAZ_ARM_RAISE,
    // ZORAZ_ARM_LOWER or ZORAZ_MOTOR_STOP; E_FAIL for any other action. The other motors keep
    // the state last sent successfully.
    virtual HRESULT MoveArm(LONG side, LONG action) = 0;

    // Slot 9. Closes (`on` non-zero) or opens one hand (side 0 left, else right).
    virtual HRESULT SetHand(LONG side, LONG on) = 0;

    // Slot 10. Turns the head: on toward the left (side 0) or right (other sides), or off.
    virtual HRESULT SetLeftRightMotor(LONG side, LONG on) = 0;

    // Slot 11. Tilts the body: ZORAZ_BODY_FORWARD, ZORAZ_MOTOR_STOP, or backward for any other
    // action.
    virtual HRESULT SetForwardBackwardMotor(LONG action) = 0;

    // Slot 12. Engages (`locked` non-zero) or releases the arm lock.
    virtual HRESULT SetArmLock(LONG locked) = 0;

    // Slot 13. Steps the robot's light to its next setting.
    virtual HRESULT ChangeLight() = 0;

    // Slot 14. Switches to a ZorazMode. E_INVALIDARG for ZORAZ_MODE_NONE, E_FAIL for
    // ZORAZ_MODE_INITIALIZING and unknown modes.
    virtual HRESULT SetMode(LONG mode) = 0;

    // Slot 15. Switches the video transmitter on (`on` non-zero) or off.
    virtual HRESULT SetVideo(LONG on) = 0;

    // Slot 16. Video channel 0 or 1; E_FAIL for any other.
    virtual HRESULT SetVideoChannel(LONG channel) = 0;

    // Slot 17. Control channel 0, 1 or 2; E_FAIL for any other.
    virtual HRESULT SetControlChannel(LONG channel) = 0;

    // Slot 18. Speaker setting 0 (off) to 5; ZORAZ_SPEAKER_ON is 3. E_FAIL above 5.
    virtual HRESULT SetSpeaker(LONG setting) = 0;

    // Slot 19. Powers the robot on (`on` non-zero; it then reports ZORAZ_MODE_MONITOR) or off.
    virtual HRESULT SetPower(LONG on) = 0;

    // Slot 20. A new, empty command batch with one reference. E_OUTOFMEMORY.
    virtual HRESULT CreateCommandBatch(IZorazCommandBatch** batch) = 0;

    // Slot 21. Reads and decodes one status report into `*status`, every field written. On a
    // failed read only flag0_0, flag0_1 and readFailed are set (to 1), the other fields keep
    // their old values, and the result is E_FAIL. E_FAIL for a null `status`.
    virtual HRESULT ReadStatus(ZORAZ_STATUS* status) = 0;

    // Slot 22. The module's open link (null when none), S_OK. It stays owned by the module and
    // valid until Terminate; no reference is handed out.
    virtual HRESULT GetDeviceLink(DeviceLink** link) = 0;

protected:
    ~IZorazDevice() = default;
};

// Several robot commands gathered and sent together in a fixed order (mode, move, arm motors,
// hands, arm lock, video, speaker). Implemented by the robot link module, handed out by
// IZorazDevice::CreateCommandBatch; called by holders of IZorazDevice.
//
// The setters take the arguments of the IZorazDevice method of the same name and record the
// command without sending anything. Each returns S_OK, or E_FAIL when the argument is refused or
// conflicts with what the batch already holds (two different modes, opposite moves).
struct IZorazCommandBatch : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IZorazCommandBatch);

    virtual HRESULT Clear() = 0;                                      // slot 3: forget everything
    virtual HRESULT Move(LONG direction, LONG speed) = 0;             // slot 4: moves combine
    virtual HRESULT MoveArm(LONG side, LONG action) = 0;              // slot 5
    virtual HRESULT SetHand(LONG side, LONG on) = 0;                  // slot 6
    virtual HRESULT SetLeftRightMotor(LONG side, LONG on) = 0;        // slot 7
    virtual HRESULT SetForwardBackwardMotor(LONG action) = 0;         // slot 8
    virtual HRESULT SetArmLock(LONG locked) = 0;                      // slot 9
    virtual HRESULT ChangeLight() = 0;                                // slot 10: does nothing
    virtual HRESULT SetMode(LONG mode) = 0;                           // slot 11: modes 3 to 7
    virtual HRESULT SetVideo(LONG on) = 0;                            // slot 12
    virtual HRESULT SetVideoChannel(LONG channel) = 0;                // slot 13: stored, not sent
    virtual HRESULT SetControlChannel(LONG channel) = 0;              // slot 14: stored, not sent
    virtual HRESULT SetSpeaker(LONG setting) = 0;                     // slot 15

    // Slot 16. Writes the gathered commands to `device`'s link in the fixed order. The first
    // failed write stops the sequence (E_FAIL); a failure of GetDeviceLink is returned as it is.
    // The batch keeps its contents after sending.
    virtual HRESULT Send(IZorazDevice* device) = 0;

protected:
    ~IZorazCommandBatch() = default;
};
