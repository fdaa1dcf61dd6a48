// The script interpreter against a recording device: the grammar's calls, results and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/script/recording_device.h"
#include "tests/script/recording_sound.h"
#include "zoraz/script/script_interpreter.h"

namespace zoraz::script {
namespace {

using Calls = std::vector<std::string>;

// One table row: a script line, the value Interpret must return for it, and the exact device calls
// it must produce, in order.
struct Case {
    std::string line;
    LONG result;
    Calls calls;
};

// Members are built in declaration order, so the interpreter comes last: it is handed the device,
// the status and the sound player declared above it, and later changes to status reach it.
class InterpreterTest : public ::testing::Test {
protected:
    LONG Interpret(const std::string& line) { return interpreter.Interpret(line); }

    test::RecordingDevice device;
    ZORAZ_STATUS status{};
    test::RecordingSound output;
    SoundPlayer sound{output};
    ScriptInterpreter interpreter{&device, status, sound};
};

// Builds fresh objects for every case so that calls recorded for one line never appear in the next
// case's expectation; the streamed line names the failing case.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        test::RecordingDevice device;
        ZORAZ_STATUS status{};
        test::RecordingSound output;
        SoundPlayer sound(output);
        ScriptInterpreter interpreter(&device, status, sound);
        EXPECT_EQ(interpreter.Interpret(c.line), c.result) << "line: " << c.line;
        EXPECT_EQ(device.calls, c.calls) << "line: " << c.line;
    }
}

TEST(Interpreter, MoveItemsAndWordSplitting)
{
    // From these rows, legs take a direction and a speed word ("fast" gives 0; "slow" or nothing
    // gives 1), the arms and the head take one word, the hands take none, and a "stop" inside
    // "move" stops the part named after it.
    RunCases({
        {"move legs north", 0, {"Move(1,1)"}},
        {"MOVE Legs North", 0, {"Move(1,1)"}},
        {"   move legs north   ", 0, {"Move(1,1)"}},
        {"move legs north fast leftarm up", 0, {"Move(1,0)", "MoveArm(0,0)"}},
        // The speed word is always taken, so "leftarm" is a wrong speed and the legs get nothing.
        {"move legs north leftarm up", -2, {}},
        {"move leftarm sideways head left", 0, {"SetLeftRightMotor(0,1)"}},
        {"move rightarm down", 0, {"MoveArm(1,1)"}},
        {"move rightarm", 0, {}},
        {"move lefthand;righthand", 0, {"SetHand(0,1)", "SetHand(1,1)"}},
        {"move lefthand righthand", 0, {"SetHand(0,1)", "SetHand(1,1)"}},
        {"move lefthand;  righthand", 0, {"SetHand(0,1)", "SetHand(1,1)"}},
        // A space before a semicolon makes an empty word: it does not end the items.
        {"move lefthand ;righthand", 0, {"SetHand(0,1)", "SetHand(1,1)"}},
        {"move lefthand ;", 0, {"SetHand(0,1)"}},
        {"move head right body backward", 0, {"SetLeftRightMotor(1,1)", "SetForwardBackwardMotor(3)"}},
        {"move body forward", 0, {"SetForwardBackwardMotor(2)"}},
        {"move legs south slow stop legs head", 0, {"Move(2,1)", "Move(1,2)", "SetLeftRightMotor(0,0)"}},
        {"move legs west", 0, {"Move(4,1)"}},
        {"move", 0, {}},
        // Calls go out as their items are read: what came before the error has been sent.
        {"move lefthand head up", -2, {"SetHand(0,1)"}},
        {"move body sideways", -2, {}},
        {"move legs up", -2, {}},
        {"move legs north quickly", -2, {}},
        {"move dance", -2, {}},
        {"move legs north fast stop feet", -2, {"Move(1,0)"}},
    });
}

TEST(Interpreter, EveryDirectionAndSpeed)
{
    // Each direction word paired with the code expected as Move's first argument.
    const std::pair<const char*, LONG> directions[] = {
        {"north", 1}, {"northeast", 5}, {"east", 3}, {"southeast", 7},
        {"south", 2}, {"southwest", 8}, {"west", 4}, {"northwest", 6},
    };
    // Eight directions times three speed endings give 24 one-line runs; for example "move legs
    // northeast fast" must record "Move(5,0)".
    for (auto [word, code] : directions) {
        for (auto [speedWord, speed] : {std::pair{" slow", 1}, {" fast", 0}, {"", 1}}) {
            const std::string line = std::string("move legs ") + word + speedWord;
            const std::string call = "Move(" + std::to_string(code) + "," + std::to_string(speed) + ")";
            RunCases({{line, 0, {call}}});
        }
    }
}

TEST(Interpreter, StopParts)
{
    // Calls follow the order of the words, and a semicolon straight after "stop" still separates
    // words; the unknown "feet" fails only after "head" has been sent.
    RunCases({
        {"stop legs head", 0, {"Move(0,2)", "SetLeftRightMotor(0,0)"}},
        {"stop lefthand righthand leftarm rightarm head body legs", 0,
         {"SetHand(0,0)", "SetHand(1,0)", "MoveArm(0,4)", "MoveArm(1,4)", "SetLeftRightMotor(0,0)",
          "SetForwardBackwardMotor(4)", "Move(0,2)"}},
        {"stop;legs", 0, {"Move(0,2)"}},
        {"stop legs ; head", 0, {"Move(0,2)", "SetLeftRightMotor(0,0)"}},
        {"stop", 0, {}},
        {"stop head feet", -2, {"SetLeftRightMotor(0,0)"}},
    });
}

TEST(Interpreter, FixedCommandsIgnoreExtraWords)
{
    // Words after the ones a command needs are ignored, as in "Mode Remote right now", while a
    // missing or unknown needed word gives -2.
    RunCases({
        {"mode remote", 0, {"SetMode(3)"}},
        {"mode monitor", 0, {"SetMode(4)"}},
        {"mode auto", 0, {"SetMode(5)"}},
        {"mode sentry", 0, {"SetMode(7)"}},
        {"mode greet", 0, {"SetMode(6)"}},
        {"Mode Remote right now", 0, {"SetMode(3)"}},
        {"light change", 0, {"ChangeLight()"}},
        {"speaker on", 0, {"SetSpeaker(3)"}},
        {"speaker off", 0, {"SetSpeaker(0)"}},
        {"video on", 0, {"SetVideo(1)"}},
        {"video off", 0, {"SetVideo(0)"}},
        {"arms lock", 0, {"SetArmLock(1)"}},
        {"arms unlock", 0, {"SetArmLock(0)"}},
        {"mode", -2, {}},
        {"mode standby", -2, {}},
        {"light", -2, {}},
        {"light on", -2, {}},
        {"speaker loud", -2, {}},
        {"arms;lock", 0, {"SetArmLock(1)"}},
    });
}

TEST(Interpreter, EmptyAndUnknownLines)
{
    // An empty or blank line succeeds with no calls; "wait" and "end" are refused here because the
    // runner deals with them before the interpreter is asked.
    RunCases({
        {"", 0, {}},
        {"      ", 0, {}},
        {"dance", -2, {}},
        {"wait 10", -2, {}},  // waiting belongs to the runner, not to the interpreter
        {"end", -2, {}},
        {"move\tlegs north", -2, {}},  // only spaces and semicolons separate words
        {"move \x01\xff", -2, {}},
        {std::string("move lefthand\0righthand", 23), -2, {}},
    });
}

TEST(Interpreter, TwentyWordsAreKeptAndALongerLineIsRefusedWhole)
{
    // "move" plus 19 "lefthand" words makes exactly twenty words, hence 19 SetHand calls.
    std::string twenty = "move";
    for (int i = 0; i < 19; ++i)
        twenty += " lefthand";
    RunCases({{twenty, 0, Calls(19, "SetHand(0,1)")}});
    // Dropping the 21st word would silently lose a command; nothing is sent instead.
    const std::string twentyOne = twenty + " righthand";
    RunCases({{twentyOne, -2, {}}});
    // A single 1000-character word is refused as well.
    const std::string thousand(1000, 'x');
    RunCases({{thousand, -2, {}}});
}

TEST_F(InterpreterTest, RobotCommandsReturnTheReadFailedFlag)
{
    // The flag is set on the status the interpreter shares, without any device call.
    status.readFailed = 1;
    EXPECT_EQ(Interpret("move legs north"), 1);
    EXPECT_EQ(Interpret("stop"), 1);
    EXPECT_EQ(Interpret("mode remote"), 1);
    // Errors, empty lines and sound commands do not report the link.
    EXPECT_EQ(Interpret("move legs nowhere"), -2);
    EXPECT_EQ(Interpret(""), 0);
    EXPECT_EQ(Interpret("play stop"), 0);
    // The commands were still sent: script commands do not wait for the robot.
    EXPECT_EQ(device.calls, (Calls{"Move(1,1)", "SetMode(3)"}));
    // With the flag cleared, robot commands report 0 again.
    status.readFailed = 0;
    EXPECT_EQ(Interpret("light change"), 0);
}

TEST_F(InterpreterTest, FailingCallsDoNotChangeTheResult)
{
    // Every device call now fails, yet the line returns 0 and the second item is still sent after
    // the first fails.
    device.commandResult = E_FAIL;
    EXPECT_EQ(Interpret("move legs north fast leftarm up"), 0);
    EXPECT_EQ(device.calls.size(), 2u);
}

}  // namespace
}  // namespace zoraz::script
