// Script lines and runs through the real robot link, observed as the reports zoraz-sim received.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <string>
#include <vector>

#include "tests/script/recording_sound.h"
#include "tests/script/recording_view.h"
#include "tests/script/robot_fixture.h"
#include "zoraz/script/qt_pacing_timer.h"
#include "zoraz/script/script_runner.h"

namespace zoraz::script {
namespace {

using Bytes = std::vector<std::string>;

// Runs the event loop until `done` holds; false when it did not within a generous limit that
// only bounds a broken run.
template <class Done>
bool RunEventsUntil(Done done)
{
    QEventLoop loop;
    QTimer check;
    // The 5 ms timer polls `done` and ends the loop as soon as it holds.
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    // The single shot ends the loop after 30 s regardless, and the final call to `done` tells the
    // caller which of the two ended it.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

class RobotScript : public test::RobotFixture {
protected:
    LONG Interpret(const std::string& line)
    {
        // A new interpreter for each line, driving the fixture's current device, which LoadLink
        // may have replaced.
        ScriptInterpreter interpreter(device.Get(), status, sound);
        return interpreter.Interpret(line);
    }

    ZORAZ_STATUS status{};
    test::RecordingSound output;
    SoundPlayer sound{output};
};

TEST_F(RobotScript, LinesBecomeTheirReports)
{
    struct Case {
        const char* line;
        LONG result;
        // Each string is one report the simulator logged, as hex bytes; an empty list means
        // nothing reached the robot.
        Bytes reports;
    } const cases[] = {
        {"MOVE Legs North", 0, {"03 00 00 00"}},
        {"move legs north fast leftarm up", 0, {"03 10 00 00", "04 03 00 00"}},
        {"move legs north leftarm up", -2, {}},
        {"move leftarm sideways head left", 0, {"04 30 00 00"}},
        {"move lefthand;righthand", 0, {"05 01 00 00", "05 03 00 00"}},
        {"move lefthand righthand", 0, {"05 01 00 00", "05 03 00 00"}},
        {"stop legs head", 0, {"03 F0 00 00", "04 00 00 00"}},
        {"move legs southwest slow body forward stop body", 0, {"03 07 00 00", "04 C0 00 00", "04 00 00 00"}},
        {"mode sentry", 0, {"01 04 00 00"}},
        {"speaker on", 0, {"15 30 00 00"}},
        {"video off", 0, {"13 01 00 00"}},
        {"arms lock", 0, {"10 00 00 00"}},
        {"light change", 0, {"11 00 00 00"}},
        {"play sound", 0, {}},
        {"dance", -2, {}},
    };
    for (const Case& c : cases) {
        // Reloading the link before every case resets its motor and hand shadows to 0 and clears
        // the simulator log, so each case's reports stand alone.
        LoadLink();
        EXPECT_EQ(Interpret(c.line), c.result) << c.line;
        EXPECT_EQ(sim.LoggedBytes(), c.reports) << c.line;
    }
}

TEST_F(RobotScript, AFailedStatusReadIsWhatRobotCommandsReturn)
{
    EXPECT_EQ(device->ReadStatus(&status), S_OK);
    EXPECT_EQ(Interpret("light change"), 0);
    // Once the simulator goes silent, ReadStatus fails and writes readFailed into the status the
    // interpreter shares: robot commands then return 1, sound commands 0 and a wrong line -2.
    ASSERT_TRUE(sim.Fault("silent", true));
    EXPECT_NE(device->ReadStatus(&status), S_OK);
    EXPECT_EQ(status.readFailed, 1);
    EXPECT_EQ(Interpret("light change"), 1);
    EXPECT_EQ(Interpret("play stop"), 0);
    EXPECT_EQ(Interpret("light"), -2);
}

// A whole run on the event loop with the real timer: each line reaches the robot in order.
TEST_F(RobotScript, RunsAScriptOnTheEventLoop)
{
    ScriptInterpreter interpreter(device.Get(), status, sound);
    QtPacingTimer timer;
    test::RecordingView view;
    ScriptRunner runner(interpreter, timer, view);
    // The "light change" after "end" must never reach the robot, so only three reports are
    // expected.
    runner.SetText("mode remote\r\nmove legs north\r\nwait 1\r\nstop legs\r\nend\r\nlight change\r\n");

    ASSERT_TRUE(runner.Run());
    // Waits for the first reported stop rather than for a fixed time.
    ASSERT_TRUE(RunEventsUntil([&] { return !view.stops.empty(); }));
    EXPECT_EQ(view.stops, std::vector<ScriptStop>{ScriptStop::End});
    EXPECT_EQ(sim.LoggedBytes(), (Bytes{"01 01 00 00", "03 00 00 00", "03 F0 00 00"}));
}

}  // namespace
}  // namespace zoraz::script
