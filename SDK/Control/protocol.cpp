// Command values and status decoding of the robot protocol.
#include "SDK/Control/protocol.h"

namespace zoraz::control {
namespace {

// Pairs an interface mode with its wire code. The same shape serves sending (kModeCodes) and
// decoding (kReportedModes).
struct ModeEntry {
    LONG mode;
    uint8_t code;
};

// What SetMode sends for each mode.
constexpr ModeEntry kModeCodes[] = {
    {ZORAZ_MODE_STANDBY, 14}, {ZORAZ_MODE_REMOTE, 1}, {ZORAZ_MODE_MONITOR, 2},      {ZORAZ_MODE_AUTO, 3},
    {ZORAZ_MODE_GREET, 5},    {ZORAZ_MODE_SENTRY, 4}, {ZORAZ_MODE_MONITOR_ALT, 10},
};

// What each reported mode code means; codes not listed (6 among them) mean no valid mode.
constexpr ModeEntry kReportedModes[] = {
    {ZORAZ_MODE_REMOTE, 1}, {ZORAZ_MODE_MONITOR, 2},      {ZORAZ_MODE_AUTO, 3},    {ZORAZ_MODE_SENTRY, 4},
    {ZORAZ_MODE_GREET, 5},  {ZORAZ_MODE_MONITOR, 10},     {ZORAZ_MODE_INITIALIZING, 13},
    {ZORAZ_MODE_STANDBY, 14},
};

// Indexed by speaker setting, so valid settings are 0 to 5; for example, setting 3 sends 0x30.
constexpr uint8_t kSpeakerValues[] = {0x01, 0x10, 0x20, 0x30, 0x40, 0x50};

// Control channel from the report's two channel bits: 1, 2, 3 are channels 0, 1, 2; 0 is none.
constexpr LONG kReportedControlChannel[] = {3, 0, 1, 2};
// State field B from its two bits.
constexpr LONG kStateFieldB[] = {1, 2, 3, 3};

}  // namespace

// Linear search where the first match wins; modes not in the table give std::nullopt. MONITOR_ALT
// is sent as 10, which DecodeStatus reads back as MONITOR.
std::optional<uint8_t> ModeCode(LONG mode)
{
    for (const ModeEntry& entry : kModeCodes)
        if (entry.mode == mode)
            return entry.code;
    return std::nullopt;
}

// The stop test comes first, so a stop speed is accepted with any direction, even one out of
// range. The range test relies on the direction constants being contiguous. An in-range direction
// 4 gives code 3, or 0x13 when fast.
std::optional<uint8_t> MoveValue(LONG direction, LONG speed)
{
    if (speed == ZORAZ_SPEED_STOP)
        return kMoveStop;
    if (direction < ZORAZ_MOVE_FORWARD || direction > ZORAZ_MOVE_BACKWARD_LEFT)
        return std::nullopt;
    const uint8_t code = static_cast<uint8_t>(direction - 1);
    return speed == ZORAZ_SPEED_FAST ? static_cast<uint8_t>(code | kMoveFast) : code;
}

// Raise sets both of the arm's bits, lower sets only its on bit, and stop clears both. Example:
// left arm lower on shadow 0xC2 gives (0xC2 & 0xFC) | 0x01 = 0xC1.
std::optional<BitChange> ArmChange(LONG side, LONG action)
{
    const uint8_t mask = ArmMask(side);
    switch (action) {
    case ZORAZ_ARM_RAISE:
        return BitChange{mask, mask};
    case ZORAZ_ARM_LOWER:
        return BitChange{mask, ArmOnBit(side)};
    case ZORAZ_MOTOR_STOP:
        return BitChange{mask, 0};
    default:
        return std::nullopt;
    }
}

// Side 0 turns the head on toward the left (0x30); any other side gives on only (0x10).
BitChange HeadChange(LONG side, LONG on)
{
    if (on == 0)
        return {kHeadMask, 0};
    return {kHeadMask, side == 0 ? kHeadMask : kHeadOn};
}

// Any action other than forward or stop turns the body on backward (0x40).
BitChange BodyChange(LONG action)
{
    if (action == ZORAZ_BODY_FORWARD)
        return {kBodyMask, kBodyMask};
    if (action == ZORAZ_MOTOR_STOP)
        return {kBodyMask, 0};
    return {kBodyMask, kBodyOn};
}

// Any non-zero `on` sets the hand's bit; zero clears it.
BitChange HandChange(LONG side, LONG on)
{
    const uint8_t bit = HandBit(side);
    return {bit, on != 0 ? bit : uint8_t{0}};
}

std::optional<uint8_t> VideoChannelValue(LONG channel)
{
    if (channel == 0 || channel == 1)
        return static_cast<uint8_t>(channel);
    return std::nullopt;
}

// Shifted up by one on the wire: channel 2 is sent as 3.
std::optional<uint8_t> ControlChannelValue(LONG channel)
{
    if (channel >= 0 && channel <= 2)
        return static_cast<uint8_t>(channel + 1);
    return std::nullopt;
}

std::optional<uint8_t> SpeakerValue(LONG setting)
{
    if (setting >= 0 && setting < static_cast<LONG>(std::size(kSpeakerValues)))
        return kSpeakerValues[setting];
    return std::nullopt;
}

// Byte 3 is not read. The mode comes from the low nibble of b1, and only counts when bit 6 of b2
// is set. Example: b1 = 0x03, b2 = 0x41 gives mode AUTO, robotActive 1, controlChannel
// kReportedControlChannel[1] = 0, stateFieldB kStateFieldB[0] = 1, videoChannel 0.
void DecodeStatus(const StatusReport& report, ZORAZ_STATUS* status)
{
    const uint8_t b0 = report[0], b1 = report[1], b2 = report[2];
    LONG mode = ZORAZ_MODE_NONE;
    for (const ModeEntry& entry : kReportedModes)
        if (entry.code == (b1 & 0x0F))
            mode = entry.mode;
    status->stateBitsA = static_cast<BYTE>((b1 >> 4) & 3);
    status->flag1_7 = static_cast<BYTE>(b1 >> 7);
    status->flag1_6 = static_cast<BYTE>((b1 >> 6) & 1);
    status->videoChannel = (b2 & 0x10) != 0 ? 1 : 0;
    status->controlChannel = kReportedControlChannel[b2 & 3];
    status->stateFieldB = kStateFieldB[(b2 >> 2) & 3];
    status->armLocked = static_cast<BYTE>((b2 >> 5) & 1);
    status->robotActive = static_cast<BYTE>((b2 >> 6) & 1);
    status->mode = status->robotActive != 0 ? mode : ZORAZ_MODE_NONE;
    status->readFailed = 0;
    status->flag0_1 = static_cast<BYTE>((b0 >> 1) & 1);
    status->flag0_0 = static_cast<BYTE>(b0 & 1);
}

// Leaves every other field as the caller had it, so mode and channels may hold stale values.
void MarkReadFailed(ZORAZ_STATUS* status)
{
    status->flag0_0 = 1;
    status->flag0_1 = 1;
    status->readFailed = 1;
}

}  // namespace zoraz::control
