// What the robot's reports mean, in words: for the simulator's printout, log and state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/zoraz-sim/robot_model.h"

namespace zoraz::sim {

// "03 00 00 00": the bytes in two-digit upper-case hexadecimal, separated by spaces.
std::string HexBytes(const Report& report);

// Parses "03 00 00 00" (exactly four two-digit hexadecimal bytes).
std::optional<Report> ParseHexBytes(const std::string& text);

// The meaning of a command report, e.g. "Move forward, normal speed".
std::string DescribeCommand(const Report& report);

// A move value as the robot takes it: "forward, normal speed", "backward-left, fast",
// "stopped"; std::nullopt for a value that is no move.
std::optional<std::string> DescribeDrive(uint8_t value);

// The four motors of a motor byte: "left arm raise, right arm off, head off, body off".
std::string DescribeMotors(uint8_t value);
// One motor: "off", and "raise"/"lower", "left"/"right" or "forward"/"backward".
std::string MotorState(uint8_t value, int motor);  // motor 0 left arm, 1 right arm, 2 head, 3 body

// "left closed, right open".
std::string DescribeHands(uint8_t value);

// The robot state a mode code selects (1 Remote, 2 Monitor, 3 Auto, 4 Sentry, 5 Greet,
// 10 Monitor alternate, 14 Standby); std::nullopt for other codes.
std::optional<RobotState> StateForModeCode(uint8_t code);
// The code a state reports in the status (0 for Off).
uint8_t ModeCodeOf(RobotState state);

// Speaker setting 0 to 5 from its wire value; std::nullopt for others.
std::optional<int> SpeakerSetting(uint8_t value);

}  // namespace zoraz::sim
