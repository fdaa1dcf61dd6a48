// Decoding command reports into words.
#include "tools/zoraz-sim/command_meaning.h"

#include <cstdio>

namespace zoraz::sim {
namespace {

// Indexed by the low nibble of a move value, 0 to 7.
constexpr const char* kDirections[] = {"forward",       "backward",     "turn right",     "turn left",
                                       "forward-right", "forward-left", "backward-right", "backward-left"};

struct ModeCodeEntry {
    uint8_t code;
    RobotState state;
};
// Mode codes on the wire for each state; Initialising has code 13 here for ModeCodeOf, but
// StateForModeCode never returns it.
constexpr ModeCodeEntry kModeCodes[] = {
    {1, RobotState::Remote}, {2, RobotState::Monitor}, {3, RobotState::Auto},         {4, RobotState::Sentry},
    {5, RobotState::Greet},  {10, RobotState::MonitorAlt}, {13, RobotState::Initialising}, {14, RobotState::Standby},
};

// The index of a value is its speaker setting: 0x01 is setting 0 (off), and 0x10 to 0x50 are
// settings 1 to 5.
constexpr uint8_t kSpeakerValues[] = {0x01, 0x10, 0x20, 0x30, 0x40, 0x50};

// Names of the motors and of their two directions (direction bit set, clear).
struct MotorNames {
    const char* name;
    const char* withBit;
    const char* withoutBit;
};
// Indexed by motor number 0 to 3, the order MotorState uses for the bit pairs of the motor byte.
constexpr MotorNames kMotors[] = {
    {"left arm", "raise", "lower"},
    {"right arm", "raise", "lower"},
    {"head", "left", "right"},
    {"body", "forward", "backward"},
};

std::string Hex2(uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string ModeWords(RobotState state)
{
    switch (state) {
    case RobotState::Remote: return "Remote";
    case RobotState::Monitor: return "Monitor";
    case RobotState::Auto: return "Auto";
    case RobotState::Sentry: return "Sentry";
    case RobotState::Greet: return "Greet";
    case RobotState::MonitorAlt: return "Monitor (alternate code)";
    case RobotState::Standby: return "Standby";
    // States without a word of their own here fall back to StateName.
    default: return StateName(state);
    }
}

}  // namespace

std::string HexBytes(const Report& report)
{
    char text[16];
    // Eleven characters plus the terminator fit in the 16-byte buffer.
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", report[0], report[1], report[2], report[3]);
    return text;
}

std::optional<Report> ParseHexBytes(const std::string& text)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Eleven characters means four two-digit pairs at offsets 0, 3, 6 and 9, with a space after
    // each of the first three; lower-case digits are accepted, so "03 0a ff 10" gives {0x03, 0x0A,
    // 0xFF, 0x10}.
    if (text.size() != 11)
        return std::nullopt;
    Report report{};
    for (int i = 0; i < 4; ++i) {
        const int high = digit(text[i * 3]), low = digit(text[i * 3 + 1]);
        if (high < 0 || low < 0 || (i < 3 && text[i * 3 + 2] != ' '))
            return std::nullopt;
        report[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return report;
}

std::optional<std::string> DescribeDrive(uint8_t value)
{
    // Any value from 0xF0 to 0xFF means stopped, whatever its low nibble.
    if (value >= 0xF0)
        return std::string("stopped");
    const uint8_t direction = value & 0x0F;
    const uint8_t speed = value & 0xF0;
    // The high nibble must be 0x00 (normal) or 0x10 (fast). For example, 0x15 gives "forward-left,
    // fast", while 0x08 (direction 8) and 0x25 (speed 0x20) give no move.
    if (direction > 7 || (speed != 0 && speed != 0x10))
        return std::nullopt;
    return std::string(kDirections[direction]) + (speed == 0x10 ? ", fast" : ", normal speed");
}

std::string MotorState(uint8_t value, int motor)
{
    // Motor n uses bit 2n for on and bit 2n+1 for direction. With 0x0D, motor 0 has bits 01, so it
    // is on with the direction bit clear ("lower"); motor 1 has bits 11 ("raise").
    const uint8_t bits = static_cast<uint8_t>((value >> (motor * 2)) & 3);
    if ((bits & 1) == 0)
        return "off";
    return (bits & 2) != 0 ? kMotors[motor].withBit : kMotors[motor].withoutBit;
}

std::string DescribeMotors(uint8_t value)
{
    std::string text;
    for (int motor = 0; motor < 4; ++motor) {
        if (motor > 0)
            text += ", ";
        text += std::string(kMotors[motor].name) + " " + MotorState(value, motor);
    }
    return text;
}

std::string DescribeHands(uint8_t value)
{
    // Bit 0 is the left hand and bit 1 the right; higher bits are not looked at here, and
    // DescribeCommand refuses values above 3 before calling this.
    return std::string("left ") + ((value & 1) ? "closed" : "open") + ", right " + ((value & 2) ? "closed" : "open");
}

std::optional<RobotState> StateForModeCode(uint8_t code)
{
    for (const ModeCodeEntry& entry : kModeCodes)
        if (entry.code == code && entry.state != RobotState::Initialising)
            return entry.state;
    return std::nullopt;
}

uint8_t ModeCodeOf(RobotState state)
{
    for (const ModeCodeEntry& entry : kModeCodes)
        if (entry.state == state)
            return entry.code;
    // A state with no entry in the table reports 0.
    return 0;
}

std::optional<int> SpeakerSetting(uint8_t value)
{
    for (int i = 0; i < static_cast<int>(std::size(kSpeakerValues)); ++i)
        if (kSpeakerValues[i] == value)
            return i;
    return std::nullopt;
}

std::string DescribeCommand(const Report& report)
{
    // Only the first two bytes carry meaning here; bytes 2 and 3 are ignored.
    const uint8_t code = report[0], value = report[1];
    switch (code) {
    case 0x01:
        if (std::optional<RobotState> state = StateForModeCode(value))
            return "Set mode " + ModeWords(*state);
        return "Set mode, unknown code " + Hex2(value);
    case 0x03:
        // The stop range is caught first so the text reads "Stop moving" rather than "Move
        // stopped".
        if (value >= 0xF0)
            return "Stop moving";
        if (std::optional<std::string> drive = DescribeDrive(value))
            return "Move " + *drive;
        return "Move, unknown value " + Hex2(value);
    case 0x04:
        return "Motors: " + DescribeMotors(value);
    case 0x05:
        if (value > 3)
            return "Hands, unknown value " + Hex2(value);
        return "Hands: " + DescribeHands(value);
    case 0x10:
        // For the arm lock, 0 means on and 1 means off; the video transmitter below uses the same
        // order.
        return value == 0 ? "Arm lock on" : value == 1 ? "Arm lock off" : "Arm lock, unknown value " + Hex2(value);
    case 0x11:
        return "Change light";
    case 0x13:
        return value == 0 ? "Video transmitter on"
               : value == 1 ? "Video transmitter off"
                            : "Video transmitter, unknown value " + Hex2(value);
    case 0x14:
        return value <= 1 ? "Video channel " + std::to_string(value) : "Video channel, unknown value " + Hex2(value);
    case 0x15:
        if (std::optional<int> setting = SpeakerSetting(value))
            return *setting == 0 ? std::string("Speaker off") : "Speaker setting " + std::to_string(*setting);
        return "Speaker, unknown value " + Hex2(value);
    case 0x16:
        // Wire values 1 to 3 are shown as channels 0 to 2, so 2 gives "Control channel 1".
        return value >= 1 && value <= 3 ? "Control channel " + std::to_string(value - 1)
                                        : "Control channel, unknown value " + Hex2(value);
    case 0x90:
        // Power uses the opposite order from the arm lock and transmitter: 1 means on and 0 means
        // off.
        return value == 1 ? "Power on" : value == 0 ? "Power off" : "Power, unknown value " + Hex2(value);
    default:
        return "Unknown command " + Hex2(code);
    }
}

}  // namespace zoraz::sim
