// Command batch rules: recording, refusing, combining moves and the order of sending.
#include "SDK/Control/batch_rules.h"

namespace zoraz::control {
namespace {

// How a new direction combines with a held walk: {held code, resulting code} pairs.
struct Combination {
    uint8_t held;
    uint8_t result;
};
// One row per new direction. A held code missing from the row cannot combine with it, and the
// batch refuses the move.
struct CombinationRow {
    LONG direction;
    std::initializer_list<Combination> pairs;
};

// Traced from the rows: ZORAZ_MOVE_FORWARD over held 2 gives 4, and ZORAZ_MOVE_TURN_LEFT over held
// 1 gives 7.
const CombinationRow kCombinations[] = {
    {ZORAZ_MOVE_FORWARD, {{0, 0}, {2, 4}, {3, 5}, {4, 4}, {5, 5}}},
    {ZORAZ_MOVE_BACKWARD, {{1, 1}, {2, 6}, {3, 7}, {6, 6}, {7, 7}}},
    {ZORAZ_MOVE_TURN_RIGHT, {{0, 4}, {1, 6}, {2, 2}, {4, 4}, {6, 6}}},
    {ZORAZ_MOVE_TURN_LEFT, {{0, 5}, {1, 7}, {3, 3}, {5, 5}, {7, 7}}},
    {ZORAZ_MOVE_FORWARD_RIGHT, {{0, 4}, {2, 4}, {4, 4}}},
    {ZORAZ_MOVE_FORWARD_LEFT, {{0, 5}, {3, 5}, {5, 5}}},
    {ZORAZ_MOVE_BACKWARD_RIGHT, {{1, 6}, {2, 6}, {6, 6}}},
    {ZORAZ_MOVE_BACKWARD_LEFT, {{1, 7}, {3, 7}, {7, 7}}},
};

bool Holds(const CommandBatchRecord& record, uint8_t flag) { return (record.present & flag) != 0; }

// Records a motor change on a motor the batch holds nothing for yet.
void RecordMotor(CommandBatchRecord& record, BitChange change)
{
    record.armMask |= change.mask;
    record.armBits = MergeBits(record.armBits, change);
    record.present |= BATCH_HAS_ARM_MOTORS;
}

bool HoldsMotor(const CommandBatchRecord& record, uint8_t mask) { return (record.armMask & mask) != 0; }

}  // namespace

// Searches linearly, and the first matching pair wins. ZORAZ_MOVE_FORWARD with held 3 returns 5;
// with held 1 it returns nullopt, since that row has no pair for 1.
std::optional<uint8_t> CombineMove(uint8_t heldCode, LONG newDirection)
{
    for (const CombinationRow& row : kCombinations) {
        if (row.direction != newDirection)
            continue;
        for (const Combination& pair : row.pairs)
            if (pair.held == heldCode)
                return pair.result;
    }
    return std::nullopt;
}

int BatchMove(CommandBatchRecord& record, LONG direction, LONG speed)
{
    if (!Holds(record, BATCH_HAS_MOVE)) {
        // The first move is stored as MoveValue gives it, and a direction or speed without a value
        // is refused.
        std::optional<uint8_t> value = MoveValue(direction, speed);
        if (!value)
            return kRefused;
        record.move = *value;
        record.present |= BATCH_HAS_MOVE;
        return kOk;
    }
    const uint8_t held = record.move;
    // Once a stop is held, only another stop is accepted.
    if (IsStopMove(held))
        return speed == ZORAZ_SPEED_STOP ? kOk : kRefused;
    if (speed == ZORAZ_SPEED_STOP) {
        // A stop keeps the held direction bits and adds the stop flag.
        record.move = static_cast<uint8_t>(held | kMoveStop);
        return kOk;
    }
    // Only the low nibble is combined, so the held fast flag is dropped. The fast flag is set
    // again only when the new speed is fast.
    std::optional<uint8_t> combined = CombineMove(held & 0x0F, direction);
    if (!combined)
        return kRefused;
    record.move = speed == ZORAZ_SPEED_FAST ? static_cast<uint8_t>(*combined | kMoveFast) : *combined;
    return kOk;
}

int BatchMoveArm(CommandBatchRecord& record, LONG side, LONG action)
{
    std::optional<BitChange> change = ArmChange(side, action);
    if (!change)
        return kRefused;
    const uint8_t mask = change->mask;
    // A stop always clears the side's on bit and marks its mask held, whatever the batch held
    // before.
    if (action == ZORAZ_MOTOR_STOP) {
        record.armMask |= mask;
        record.armBits = static_cast<uint8_t>(record.armBits & ~ArmOnBit(side));
        record.present |= BATCH_HAS_ARM_MOTORS;
        return kOk;
    }
    if (!HoldsMotor(record, mask)) {
        RecordMotor(record, *change);
        return kOk;
    }
    // A repeated change on a held motor must match the held bits exactly; anything else is
    // refused.
    return (record.armBits & mask) == change->bits ? kOk : kRefused;
}

int BatchSetLeftRightMotor(CommandBatchRecord& record, LONG side, LONG on)
{
    if (!HoldsMotor(record, kHeadMask)) {
        RecordMotor(record, HeadChange(side, on));
        return kOk;
    }
    // Off always wins: it clears the head's on bit even after an on was recorded.
    if (on == 0) {
        record.armBits = static_cast<uint8_t>(record.armBits & ~kHeadOn);
        record.present |= BATCH_HAS_ARM_MOTORS;
        return kOk;
    }
    // A further on is accepted only when all the head bits are held and side is 0.
    return (record.armBits & kHeadMask) == kHeadMask && side == 0 ? kOk : kRefused;
}

int BatchSetForwardBackwardMotor(CommandBatchRecord& record, LONG action)
{
    // Raise and lower have no meaning for the body motor and are refused.
    if (action == ZORAZ_ARM_RAISE || action == ZORAZ_ARM_LOWER)
        return kRefused;
    if (!HoldsMotor(record, kBodyMask)) {
        RecordMotor(record, BodyChange(action));
        return kOk;
    }
    if (action == ZORAZ_MOTOR_STOP) {
        record.armBits = static_cast<uint8_t>(record.armBits & ~kBodyOn);
        record.present |= BATCH_HAS_ARM_MOTORS;
        return kOk;
    }
    // A further request is accepted only when all the body bits are held and it asks for forward.
    return (record.armBits & kBodyMask) == kBodyMask && action == ZORAZ_BODY_FORWARD ? kOk : kRefused;
}

int BatchSetHand(CommandBatchRecord& record, LONG side, LONG on)
{
    const uint8_t bit = HandBit(side);
    // The first call for a hand records it. Later calls can only switch the hand off, and an on
    // over a held hand is accepted but changes nothing, so on then off gives off and off then on
    // also gives off.
    if ((record.handMask & bit) == 0) {
        record.handMask |= bit;
        if (on != 0)
            record.handBits |= bit;
        record.present |= BATCH_HAS_HANDS;
    } else if (on == 0) {
        record.handBits = static_cast<uint8_t>(record.handBits & ~bit);
    }
    return kOk;
}

int BatchSetArmLock(CommandBatchRecord& record, LONG locked)
{
    // No conflict check: the last call wins.
    record.armLock = ArmLockValue(locked);
    record.present |= BATCH_HAS_ARM_LOCK;
    return kOk;
}

int BatchSetMode(CommandBatchRecord& record, LONG mode)
{
    if (mode < ZORAZ_MODE_REMOTE || mode > ZORAZ_MODE_SENTRY)
        return kRefused;
    const uint8_t code = *ModeCode(mode);
    // A second, different mode in one batch is refused; the same mode again is accepted.
    if (Holds(record, BATCH_HAS_MODE) && record.mode != code)
        return kRefused;
    record.mode = code;
    record.present |= BATCH_HAS_MODE;
    return kOk;
}

int BatchSetVideo(CommandBatchRecord& record, LONG on)
{
    record.video = VideoValue(on);
    record.present |= BATCH_HAS_VIDEO;
    return kOk;
}

int BatchSetVideoChannel(CommandBatchRecord& record, LONG channel)
{
    std::optional<uint8_t> value = VideoChannelValue(channel);
    if (!value)
        return kRefused;
    // The last accepted channel wins.
    record.videoChannel = *value;
    return kOk;
}

int BatchSetControlChannel(CommandBatchRecord& record, LONG channel)
{
    std::optional<uint8_t> value = ControlChannelValue(channel);
    if (!value)
        return kRefused;
    record.controlChannel = *value;
    return kOk;
}

int BatchSetSpeaker(CommandBatchRecord& record, LONG setting)
{
    // A setting without a wire value is refused here as it is by SetSpeaker, so that a batch
    // never sends the robot a value it does not define.
    std::optional<uint8_t> value = SpeakerValue(setting);
    if (!value)
        return kRefused;
    // As with the mode, a conflicting second speaker setting is refused.
    if (Holds(record, BATCH_HAS_SPEAKER) && record.speaker != *value)
        return kRefused;
    record.speaker = *value;
    record.present |= BATCH_HAS_SPEAKER;
    return kOk;
}

std::vector<BatchStep> BatchSteps(const CommandBatchRecord& record)
{
    // The steps always come in this order: mode, move, motors, hands, arm lock, video, speaker. A
    // merged step carries its mask together with the bits cut to that mask.
    std::vector<BatchStep> steps;
    auto plain = [&](uint8_t flag, uint8_t code, uint8_t value) {
        if (Holds(record, flag))
            steps.push_back({code, false, value, {}});
    };
    auto merged = [&](uint8_t flag, uint8_t code, uint8_t mask, uint8_t bits) {
        if (Holds(record, flag))
            steps.push_back({code, true, 0, {mask, static_cast<uint8_t>(bits & mask)}});
    };
    plain(BATCH_HAS_MODE, kCmdMode, record.mode);
    plain(BATCH_HAS_MOVE, kCmdMove, record.move);
    merged(BATCH_HAS_ARM_MOTORS, kCmdMotors, record.armMask, record.armBits);
    merged(BATCH_HAS_HANDS, kCmdHands, record.handMask, record.handBits);
    plain(BATCH_HAS_ARM_LOCK, kCmdArmLock, record.armLock);
    plain(BATCH_HAS_VIDEO, kCmdVideo, record.video);
    plain(BATCH_HAS_SPEAKER, kCmdSpeaker, record.speaker);
    return steps;
}

}  // namespace zoraz::control
