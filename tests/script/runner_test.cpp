// The script runner's rules, with a hand-fired timer: pacing, waits, "end", errors, the stop on
// a failed status read, the kept run position, and hostile texts.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/script/fake_timer.h"
#include "tests/script/recording_device.h"
#include "tests/script/recording_sound.h"
#include "tests/script/recording_view.h"
#include "tests/support/test_env.h"
#include "zoraz/script/script_runner.h"

namespace zoraz::script {
namespace {

using Strings = std::vector<std::string>;

// Wired like the interpreter fixture, with a hand-fired timer and a recording view given to the
// runner; the interpreter and the runner are declared after what they are built from.
class RunnerTest : public ::testing::Test {
protected:
    // Loads `text`, starts the run and fires the timer until the run stops.
    void RunToStop(const std::string& text)
    {
        runner.SetText(text);
        ASSERT_TRUE(runner.Run());
        timer.FireUntilStopped();
        // Catches a run that was still active when FireUntilStopped reached its limit.
        ASSERT_FALSE(timer.IsActive());
    }
    // The command-line texts shown, in order.
    Strings Lines() const
    {
        Strings lines;
        for (const std::string& s : view.shown) {
            // rfind at position 0 is a prefix test; the five-character "line:" prefix is then
            // removed.
            if (s.rfind("line:", 0) == 0)
                lines.push_back(s.substr(5));
        }
        return lines;
    }

    test::RecordingDevice device;
    ZORAZ_STATUS status{};
    test::RecordingSound output;
    SoundPlayer sound{output};
    ScriptInterpreter interpreter{&device, status, sound};
    test::FakeTimer timer;
    test::RecordingView view;
    ScriptRunner runner{interpreter, timer, view};
};

TEST_F(RunnerTest, RunsLinePacedAndStopsAtEnd)
{
    runner.SetText("Move Legs North\r\nwait 10\r\nstop legs\r\nEND\r\nlight change\r\n");
    // Reading a text shows it but starts nothing.
    EXPECT_EQ(view.shown, Strings{"text"});
    ASSERT_TRUE(runner.Run());
    // Run starts the timer with the 50 ms pacing period before any line runs.
    EXPECT_EQ(timer.periods, (std::vector<int>{50}));

    // Each fire runs one line: the move, then "wait 10" sets a 1001 ms period, then "stop legs"
    // returns to 50, and the fourth fire runs "END", which stops the timer.
    EXPECT_TRUE(timer.Fire());
    EXPECT_EQ(device.calls, Strings{"Move(1,1)"});
    EXPECT_EQ(timer.LastPeriod(), 50);
    EXPECT_TRUE(timer.Fire());
    EXPECT_EQ(timer.LastPeriod(), 1001);
    EXPECT_EQ(device.calls.size(), 1u);  // a wait sends nothing
    EXPECT_TRUE(timer.Fire());
    EXPECT_EQ(timer.LastPeriod(), 50);
    EXPECT_TRUE(timer.Fire());
    EXPECT_FALSE(timer.IsActive());

    EXPECT_EQ(device.calls, (Strings{"Move(1,1)", "Move(0,2)"}));
    // Lines are shown lower-cased, and the text is shown again just before "end" is shown.
    EXPECT_EQ(view.shown, (Strings{"text", "line:move legs north", "line:wait 10", "line:stop legs",
                                   "text", "line:end", "stopped:End"}));
    // After "end" the position is back at the start of the text.
    EXPECT_EQ(runner.Position(), 0u);
    EXPECT_EQ(timer.periods, (std::vector<int>{50, 50, 1001, 50}));
}

TEST_F(RunnerTest, WaitPeriodsCountEvenTenthsFromThreeDigits)
{
    struct Case {
        const char* argument;
        const char* shown;
        int period;
    } const cases[] = {
        {"10", "10", 1001},   {"5", "5", 601},       {"1", "1", 201},     {"0", "0", 1},
        {"2", "2", 201},      {"3", "3", 401},       {"999", "999", 100001},
        {"1234", "123", 12401},  // only the first three characters count
        // Non-digits end the number: never a negative or absurd period.
        {"1a2", "1a2", 201},  {"abc", "abc", 1},     {"-5", "-5", 1},     {"}}}", "}}}", 1},
        {"", "", 1},
    };
    // The expected periods round an odd count of tenths up to even and add 1 ms: "5" gives 6
    // tenths, so 601; "3" gives 401; "1234" keeps "123", rounded to 124, so 12401.
    for (const Case& c : cases) {
        std::string shown;
        EXPECT_EQ(WaitPeriodMs(c.argument, &shown), c.period) << c.argument;
        EXPECT_EQ(shown, c.shown) << c.argument;
    }
}

TEST_F(RunnerTest, WaitLinesAsTheRunnerReadsThem)
{
    // Shown lines collapse repeated spaces and keep at most three characters of the wait argument;
    // the periods are the first 50 from Run, then one per wait, with 7 rounded to 8 tenths giving
    // 801.
    RunToStop("WAIT 10\nwait     7\nwait 1234\nwait 5 seconds\nend");
    EXPECT_EQ(Lines(), (Strings{"wait 10", "wait 7", "wait 123", "wait 5 s", "end"}));
    EXPECT_EQ(timer.periods, (std::vector<int>{50, 1001, 801, 12401, 601}));
}

TEST_F(RunnerTest, AWaitWithoutNumberIsASyntaxError)
{
    // The failing "wait" stops the run before the second "light change" can be sent.
    RunToStop("light change\nwait\nlight change\nend\n");
    EXPECT_EQ(device.calls, Strings{"ChangeLight()"});
    EXPECT_EQ(view.shown.back(), "stopped:SyntaxError");
    EXPECT_EQ(view.shown[view.shown.size() - 2], "error:\"wait\" Command Error!!!");
}

TEST_F(RunnerTest, SyntaxErrorQuotesTheLineAndRewinds)
{
    // The line is trimmed and lower-cased before it is shown and quoted in the error, and the run
    // rewinds to offset 0.
    RunToStop("move legs north\n  Bogus LINE here  \nstop legs\nend\n");
    EXPECT_EQ(device.calls, Strings{"Move(1,1)"});
    EXPECT_EQ(view.shown, (Strings{"text", "line:move legs north", "line:bogus line here",
                                   "error:\"bogus line here\" Command Error!!!",
                                   "stopped:SyntaxError"}));
    EXPECT_EQ(runner.Position(), 0u);
}

TEST_F(RunnerTest, AFailedStatusReadStopsAfterTheLineAndRunContinuesThere)
{
    // Run does not check the flag: the first line is sent, and then the run stops.
    runner.SetText("light change\nmode remote\nvideo on\nend\n");
    status.readFailed = 1;
    ASSERT_TRUE(runner.Run());
    timer.FireUntilStopped();
    EXPECT_EQ(device.calls, Strings{"ChangeLight()"});
    EXPECT_EQ(view.stops, std::vector<ScriptStop>{ScriptStop::ReadFailed});
    // 13 is the length of "light change\n": twelve characters and the newline.
    EXPECT_EQ(runner.Position(), 13u);  // after "light change\n"

    status.readFailed = 0;
    // The second run resumes at offset 13 and runs the rest.
    ASSERT_TRUE(runner.Run());
    timer.FireUntilStopped();
    EXPECT_EQ(device.calls, (Strings{"ChangeLight()", "SetMode(3)", "SetVideo(1)"}));
    EXPECT_EQ(view.stops.back(), ScriptStop::End);
}

TEST_F(RunnerTest, TheRunPositionSurvivesReadingANewText)
{
    runner.SetText("light change\nend\n");
    status.readFailed = 1;
    ASSERT_TRUE(runner.Run());
    timer.FireUntilStopped();
    status.readFailed = 0;
    // The next run starts at offset 13 of whatever text is there now.
    runner.SetText("mode sentry\n\nmode auto\nend\n");
    EXPECT_EQ(runner.Position(), 13u);
    ASSERT_TRUE(runner.Run());
    timer.FireUntilStopped();
    EXPECT_EQ(device.calls, (Strings{"ChangeLight()", "SetMode(5)"}));
}

TEST_F(RunnerTest, TextWithoutEndStopsAtItsEndAndStartsOverNextTime)
{
    // Without "end" the run stops with EndOfText and rewinds, so a second run sends both lines
    // again, for four calls in all.
    RunToStop("light change\nvideo on");
    EXPECT_EQ(device.calls, (Strings{"ChangeLight()", "SetVideo(1)"}));
    EXPECT_EQ(view.stops, std::vector<ScriptStop>{ScriptStop::EndOfText});
    EXPECT_EQ(runner.Position(), 0u);
    ASSERT_TRUE(runner.Run());
    timer.FireUntilStopped();
    EXPECT_EQ(device.calls.size(), 4u);
}

TEST_F(RunnerTest, RunNeedsAPrintableFirstByte)
{
    // None of these starts a run: an empty text, a leading newline, a leading 0xEF and a leading
    // 0x80.
    for (const std::string& text : {std::string(), std::string("\nlight change\nend"),
                                   std::string("\xEF\xBB\xBFlight change"), std::string("\x80x")}) {
        runner.SetText(text);
        EXPECT_FALSE(runner.Run());
        EXPECT_FALSE(timer.IsActive());
    }
    runner.SetText("~light change\nend");  // 127 and below may start a run...
    EXPECT_TRUE(runner.Run());
    timer.FireUntilStopped();
    EXPECT_EQ(device.calls, Strings{"ChangeLight()"});  // ...though "~" cannot start a line
}

TEST_F(RunnerTest, RunWhileRunningOnlyRestartsThePacing)
{
    // After the wait fires, the period is 1001; a second Run resets it to 50 but keeps the
    // position at 8, just past "wait 10\n", so "light change" runs once.
    runner.SetText("wait 10\nlight change\nend");
    ASSERT_TRUE(runner.Run());
    ASSERT_TRUE(timer.Fire());
    EXPECT_EQ(timer.LastPeriod(), 1001);
    ASSERT_TRUE(runner.Run());
    EXPECT_EQ(timer.LastPeriod(), 50);
    EXPECT_EQ(runner.Position(), 8u);
    timer.FireUntilStopped();
    EXPECT_EQ(device.calls, Strings{"ChangeLight()"});
}

TEST_F(RunnerTest, HaltKeepsThePosition)
{
    // Halting after one fire leaves the position just past "light change\n" and reports no stop to
    // the view.
    runner.SetText("light change\nvideo on\nend");
    ASSERT_TRUE(runner.Run());
    ASSERT_TRUE(timer.Fire());
    runner.Halt();
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(runner.Position(), 13u);
    EXPECT_TRUE(view.stops.empty());
}

TEST_F(RunnerTest, ControlBytesSeparateLinesAndZeroEndsTheText)
{
    // Bytes above 127 and control bytes act as line separators, and " end" follows the \x01\x7F
    // pair, so "mode auto" after the zero byte is never run; subtracting 1 from sizeof drops only
    // the array's final zero.
    const char mixed[] = " \x80\xFFlight change\x81video on\xFE{|}~arms lock\x01\x7F end\x00mode auto\nend";
    RunToStop(std::string(mixed, sizeof mixed - 1));
    EXPECT_EQ(device.calls, (Strings{"ChangeLight()", "SetVideo(1)", "SetArmLock(1)"}));
    EXPECT_EQ(view.stops, std::vector<ScriptStop>{ScriptStop::End});

    // A zero byte ends the text: what follows it is never run.
    device.calls.clear();
    view.stops.clear();
    // 28 bytes: 13 for the first line, the zero byte, 10 for "mode auto\n" and 4 for "end\n", so
    // the zero is kept inside the string.
    RunToStop(std::string("light change\n\0mode auto\nend\n", 28));
    EXPECT_EQ(device.calls, Strings{"ChangeLight()"});
    EXPECT_EQ(view.stops, std::vector<ScriptStop>{ScriptStop::EndOfText});
}

TEST_F(RunnerTest, LongLinesAreCutAt255Characters)
{
    // "move lefthand", spaces up to character 255, then "righthand": the cut drops the last item,
    // and the rest of the long line does not become a line of its own.
    std::string line = "move lefthand";
    // Padding to 255 characters puts "righthand" just past the cut.
    line.resize(255, ' ');
    line += "righthand";
    RunToStop(line + "\nlight change\nend\n");
    EXPECT_EQ(device.calls, (Strings{"SetHand(0,1)", "ChangeLight()"}));

    // A 1000-character line is reported with its first 255 characters.
    view.shown.clear();
    RunToStop(std::string(1000, 'q') + "\nend\n");
    // The last entry is the stop; the one before it is the error, quoting the first 255
    // characters.
    EXPECT_EQ(view.shown[view.shown.size() - 2], "error:\"" + std::string(255, 'q') + "\" Command Error!!!");
}

TEST_F(RunnerTest, TextIsCutAtTheBufferSize)
{
    std::string text;
    // The loop builds 102400 bytes, far more than the buffer holds.
    while (text.size() < 100 * 1024)
        text += "arms lock\n";  // ten bytes: exactly 1000 whole lines fit
    runner.SetText(text);
    EXPECT_EQ(runner.Text().size(), kScriptBufferSize);
    ASSERT_TRUE(runner.Run());
    // 1000 fires run the lines and one more finds the end of the text.
    EXPECT_EQ(timer.FireUntilStopped(), 1001);
    EXPECT_EQ(device.calls.size(), 1000u);
    EXPECT_EQ(view.stops, std::vector<ScriptStop>{ScriptStop::EndOfText});
}

TEST_F(RunnerTest, RandomBytesNeverRunPastTheText)
{
    // A fixed seed makes any failure repeat exactly.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        std::string text(100 * 1024, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 256);
        // A printable first byte so that Run accepts the text.
        text[0] = 'x';
        runner.SetText(text);
        ASSERT_TRUE(runner.Run());
        // Each line consumes at least one byte, so a run cannot take more steps than the text
        // has bytes; it ends on a syntax error or at the end of the text.
        EXPECT_LE(timer.FireUntilStopped(), static_cast<int>(kScriptBufferSize) + 1);
        EXPECT_FALSE(timer.IsActive());
        EXPECT_LE(runner.Position(), kScriptBufferSize);
    }
}

TEST(RunnerFile, ReadFileKeepsTheOldTextWhenTheFileCannotBeRead)
{
    test::TestEnvironment env;
    test::RecordingDevice device;
    ZORAZ_STATUS status{};
    test::RecordingSound output;
    SoundPlayer sound(output);
    ScriptInterpreter interpreter(&device, status, sound);
    test::FakeTimer timer;
    test::RecordingView view;
    ScriptRunner runner(interpreter, timer, view);

    const std::string path = env.Root() + "/walk.rbt";
    std::ofstream(path, std::ios::binary) << "move legs north\nend\n";
    std::string error;
    ASSERT_TRUE(runner.ReadFile(path, &error)) << error;
    EXPECT_EQ(runner.Text(), "move legs north\nend\n");
    EXPECT_EQ(view.scriptText, runner.Text());

    // A missing file and a directory both fail, name the path in the error and leave the previous
    // text in place.
    for (const std::string& bad : {env.Root() + "/missing.rbt", env.Root()}) {
        error.clear();
        EXPECT_FALSE(runner.ReadFile(bad, &error));
        EXPECT_NE(error.find(bad), std::string::npos) << error;
        EXPECT_EQ(runner.Text(), "move legs north\nend\n");
    }

    // A big file: only its first 10000 bytes are read.
    const std::string big = env.Root() + "/big.rbt";
    std::ofstream(big, std::ios::binary) << std::string(100 * 1024, 'a');
    ASSERT_TRUE(runner.ReadFile(big, &error));
    // The stored text is exactly the buffer size, filled with the file's first bytes.
    EXPECT_EQ(runner.Text(), std::string(kScriptBufferSize, 'a'));
}

}  // namespace
}  // namespace zoraz::script
