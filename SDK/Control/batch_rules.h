// The rules of a command batch: how each setter records into a CommandBatchRecord (and when it
// refuses), how moves combine, and which reports Send writes in which order. Pure logic.
#pragma once

#include <optional>
#include <vector>

#include "SDK/Control/protocol.h"

namespace zoraz::control {

// Each returns kOk or kRefused; a refusal leaves the record as it was.
int BatchMove(CommandBatchRecord& record, LONG direction, LONG speed);
int BatchMoveArm(CommandBatchRecord& record, LONG side, LONG action);
int BatchSetHand(CommandBatchRecord& record, LONG side, LONG on);
int BatchSetLeftRightMotor(CommandBatchRecord& record, LONG side, LONG on);
int BatchSetForwardBackwardMotor(CommandBatchRecord& record, LONG action);
int BatchSetArmLock(CommandBatchRecord& record, LONG locked);
int BatchSetMode(CommandBatchRecord& record, LONG mode);
int BatchSetVideo(CommandBatchRecord& record, LONG on);
int BatchSetVideoChannel(CommandBatchRecord& record, LONG channel);
int BatchSetControlChannel(CommandBatchRecord& record, LONG channel);
int BatchSetSpeaker(CommandBatchRecord& record, LONG setting);

// The direction code that a held walk (code 0 to 7) and a new direction (1 to 8) make
// together, or std::nullopt when they do not combine.
std::optional<uint8_t> CombineMove(uint8_t heldCode, LONG newDirection);

// One report of a batch: a plain value, or a change merged into the link's motor or hand
// shadow when it is written.
struct BatchStep {
    uint8_t code;
    bool merged;
    uint8_t value;     // when !merged
    BitChange change;  // when merged
};

// The reports a batch sends, in the fixed order mode, move, motors, hands, arm lock, video,
// speaker, for the commands it holds.
std::vector<BatchStep> BatchSteps(const CommandBatchRecord& record);

}  // namespace zoraz::control
