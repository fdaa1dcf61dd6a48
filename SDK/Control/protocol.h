// The robot's command and status reports: wire codes and values of every command, the
// motor and hand bits, and the decoding of a status report. Pure logic, no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "interfaces/device.h"

namespace zoraz::control {

// Results of the protocol layer; every interface method turns a non-zero one into E_FAIL.
enum Result : int {
    kOk = 0,
    kTransferFailed = 2,  // the device write or read failed
    kRefused = 3,         // the argument has no wire value, or conflicts with a batch
};

inline HRESULT ResultToHresult(int result) { return result == kOk ? S_OK : E_FAIL; }

// Byte 0 of a command report.
enum CommandCode : uint8_t {
    kCmdMode = 0x01,
    kCmdMove = 0x03,
    kCmdMotors = 0x04,  // the four two-bit motors: left arm, right arm, head, body
    kCmdHands = 0x05,
    kCmdArmLock = 0x10,
    kCmdLight = 0x11,
    kCmdVideo = 0x13,
    kCmdVideoChannel = 0x14,
    kCmdSpeaker = 0x15,
    kCmdControlChannel = 0x16,
    kCmdPower = 0x90,
};

using CommandReport = std::array<uint8_t, 4>;
using StatusReport = std::array<uint8_t, 4>;

inline constexpr CommandReport MakeReport(uint8_t code, uint8_t value) { return {code, value, 0, 0}; }

// Move values: the direction code (direction - 1) plus kMoveFast, or a stop.
inline constexpr uint8_t kMoveFast = 0x10;
inline constexpr uint8_t kMoveStop = 0xF0;

// A stop, as written by Move(any, stop) or left by a batch that turned a held move into a stop
// (held | 0xF0). Fast moves (0x10 to 0x17) are not stops.
inline constexpr bool IsStopMove(uint8_t value) { return value >= kMoveStop; }

// A change of some bits of the motor or hand byte: the bits under `mask` become `bits`.
struct BitChange {
    uint8_t mask;
    uint8_t bits;
};

// The byte written for a change: the shadow (what the robot last took) with the masked bits
// replaced.
inline constexpr uint8_t MergeBits(uint8_t shadow, BitChange change)
{
    return static_cast<uint8_t>((shadow & ~change.mask) | (change.bits & change.mask));
}

// Motor byte layout: each motor has an on bit and a direction bit.
inline constexpr uint8_t kLeftArmMask = 0x03;   // on 0x01, raise 0x02
inline constexpr uint8_t kRightArmMask = 0x0C;  // on 0x04, raise 0x08
inline constexpr uint8_t kHeadMask = 0x30;      // on 0x10, left 0x20
inline constexpr uint8_t kBodyMask = 0xC0;      // on 0x40, forward 0x80
inline constexpr uint8_t kHeadOn = 0x10;
inline constexpr uint8_t kBodyOn = 0x40;
inline constexpr uint8_t kBodyForward = 0x80;

// Arm of `side` (0 left, else right): its mask and its on bit.
inline constexpr uint8_t ArmMask(LONG side) { return side == 0 ? kLeftArmMask : kRightArmMask; }
inline constexpr uint8_t ArmOnBit(LONG side) { return side == 0 ? 0x01 : 0x04; }

// Hand byte: bit 0 the left hand, bit 1 the right.
inline constexpr uint8_t HandBit(LONG side) { return side == 0 ? 0x01 : 0x02; }

// ---- command values; std::nullopt where the argument has no wire value -------------------

// SetMode: mode codes for modes 2 to 8. Mode 0 is refused by the caller with E_INVALIDARG.
std::optional<uint8_t> ModeCode(LONG mode);

// Move: stop for speed 2 whatever the direction; else direction 1 to 8 as (direction - 1),
// plus kMoveFast for speed 0.
std::optional<uint8_t> MoveValue(LONG direction, LONG speed);

// MoveArm: raise (0), lower (1) or stop (4) one arm.
std::optional<BitChange> ArmChange(LONG side, LONG action);

// SetLeftRightMotor: the head on toward the left (side 0) or right, or off.
BitChange HeadChange(LONG side, LONG on);

// SetForwardBackwardMotor: forward (2), stop (4), backward for any other action.
BitChange BodyChange(LONG action);

// SetHand.
BitChange HandChange(LONG side, LONG on);

inline constexpr uint8_t ArmLockValue(LONG locked) { return locked != 0 ? 0 : 1; }
inline constexpr uint8_t VideoValue(LONG on) { return on != 0 ? 0 : 1; }
inline constexpr uint8_t PowerValue(LONG on) { return on != 0 ? 1 : 0; }
inline constexpr uint8_t kLightValue = 0;

std::optional<uint8_t> VideoChannelValue(LONG channel);    // 0 or 1
std::optional<uint8_t> ControlChannelValue(LONG channel);  // 0, 1, 2 -> 1, 2, 3
std::optional<uint8_t> SpeakerValue(LONG setting);         // 0 -> 0x01, 1..5 -> 0x10..0x50

// ---- status --------------------------------------------------------------------------------

// Decodes a status report; every field of `*status` is written, readFailed is 0.
void DecodeStatus(const StatusReport& report, ZORAZ_STATUS* status);

// Marks a failed read: flag0_0, flag0_1 and readFailed become 1, nothing else changes.
void MarkReadFailed(ZORAZ_STATUS* status);

}  // namespace zoraz::control
