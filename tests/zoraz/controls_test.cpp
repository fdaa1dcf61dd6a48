// The control panel against the simulated robot: which robot commands each click and key sends
// in each mode, which buttons spring back, and the settings the robot must confirm.
#include <QAbstractButton>
#include <QTimer>
#include <QtTest/QTest>

#include "interfaces/ids.h"
#include "tests/zoraz/program_fixture.h"
#include "zoraz/app/video_window.h"

namespace zoraz::test {
namespace {

using Strings = std::vector<std::string>;

// A step of a case: a click on a control, (negative id) its command sent as an accelerator
// sends it, without flipping the control, or (0) one status poll.
struct MotorCase {
    // The name is also the gtest parameter name and the printed value, so it must be unique and a
    // valid identifier.
    const char* name;
    // The simulator's starting mode, passed to SimIn, e.g. "remote" or "monitor".
    const char* state;
    std::vector<int> steps;
    // The robot commands the steps send, in order, after the start-up commands are cleared. Empty
    // means the steps must send nothing.
    Strings expected;
    // Control ids that must be checked after the last step; ids in releasedAfter must not be. A
    // control in neither list is not examined.
    std::vector<int> pressedAfter;
    std::vector<int> releasedAfter;
};

// Lets gtest print a case by its name instead of dumping its bytes in failure messages.
void PrintTo(const MotorCase& c, std::ostream* os) { *os << c.name; }

class MotorControlTest : public ProgramTest, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(MotorControlTest, SendsExactlyTheseCommands)
{
    const MotorCase& c = GetParam();
    ASSERT_TRUE(StartSim(SimIn(c.state)));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    // Drops what the program sent while starting, so expected covers only the steps.
    ClearCommands();
    for (int step : c.steps) {
        // The sign selects the action: 1071 clicks control 1071, -1079 passes 1079 to onCommand as
        // a key would, and 0 runs one pollStatus.
        if (step > 0)
            Click(step);
        else if (step < 0)
            Window().onCommand(-step);
        else
            Window().pollStatus();
    }
    EXPECT_EQ(Commands(), c.expected);
    for (int id : c.pressedAfter)
        EXPECT_TRUE(Pressed(id)) << id;
    for (int id : c.releasedAfter)
        EXPECT_FALSE(Pressed(id)) << id;
    // Every case also requires that no message box was shown.
    EXPECT_TRUE(boxes.empty());
}

// Each value is one case; the lambda names it after c.name, e.g.
// Rules/MotorControlTest.SendsExactlyTheseCommands/ForwardInRemote.
INSTANTIATE_TEST_SUITE_P(
    Rules, MotorControlTest,
    ::testing::Values(
        // The plainest request there is: walk forward in Remote mode.
        MotorCase{"ForwardInRemote", "remote", {1071}, {"03 00 00 00"}, {1071}, {}},
        MotorCase{"SameButtonTwiceStops", "remote", {1071, 1071}, {"03 00 00 00", "03 F0 00 00"}, {}, {1071}},
        MotorCase{"OtherButtonChangesDirectionWithoutStop", "remote", {1071, 1078},
                  {"03 00 00 00", "03 02 00 00"}, {1078}, {1071}},
        MotorCase{"DiagonalsAndBackward", "remote", {1076, 1101, 1106},
                  {"03 04 00 00", "03 07 00 00", "03 01 00 00"}, {1106}, {1076, 1101}},
        MotorCase{"FastWithoutWalkSendsNothing", "remote", {1079}, {}, {1079}, {}},
        MotorCase{"FastThenWalkIsFast", "remote", {1079, 1077}, {"03 13 00 00"}, {1079, 1077}, {}},
        MotorCase{"FastWhileWalkingResendsTheWalk", "remote", {1071, 1079, 1079},
                  {"03 00 00 00", "03 10 00 00", "03 00 00 00"}, {1071}, {1079}},
        MotorCase{"KeypadFiveResendsAtTheShownSpeed", "remote", {1071, -1079}, {"03 00 00 00", "03 00 00 00"},
                  {1071}, {1079}},
        MotorCase{"ArrowKeyCommandWalksAndPressesThePadButton", "remote", {-1071, -1071},
                  {"03 00 00 00", "03 F0 00 00"}, {}, {1071}},
        MotorCase{"PadSpringsBackOutsideRemote", "monitor", {1071, 1079}, {}, {}, {1071, 1079}},
        MotorCase{"ArmsRaiseLowerStop", "remote", {1091, 1092, 1092, 1093},
                  {"04 03 00 00", "04 01 00 00", "04 00 00 00", "04 0C 00 00"}, {1093}, {1091, 1092}},
        MotorCase{"HandsCloseAndOpen", "remote", {1096, 1095, 1096}, {"05 02 00 00", "05 03 00 00", "05 01 00 00"},
                  {1095}, {1096}},
        MotorCase{"TiltForwardThenBackward", "remote", {1099, 1100, 1100},
                  {"04 C0 00 00", "04 40 00 00", "04 00 00 00"}, {}, {1099, 1100}},
        MotorCase{"HeadTurnsInMonitorWithTheRobotOn", "monitor", {1097, 1098, 1098},
                  {"04 30 00 00", "04 10 00 00", "04 00 00 00"}, {}, {1097, 1098}},
        MotorCase{"OnlyTheHeadMovesInMonitor", "monitor", {1091, 1095, 1099}, {}, {}, {1091, 1095, 1099}},
        MotorCase{"HeadSpringsBackInStandby", "monitor", {1104, 0, 1097}, {"90 00 00 00"}, {1104}, {1097}},
        MotorCase{"LightAndSpeakerInEveryMode", "auto", {1045, 1103, 1103},
                  {"11 00 00 00", "15 30 00 00", "15 01 00 00"}, {}, {1103}}),
    [](const ::testing::TestParamInfo<MotorCase>& info) { return info.param.name; });

using ControlsTest = ProgramTest;

TEST_F(ControlsTest, ArmLockSpringsArmsBackAndLetsHandsOnlyOpen)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    Click(1095);  // left hand closes before the lock
    Click(ControlId::ArmLock);
    EXPECT_TRUE(Window().session().status.armLocked);
    // Discards the commands from the first click and the lock, so only the clicks made under the
    // lock are compared.
    ClearCommands();

    // Under the lock, 1091, 1094 and 1096 spring back and send nothing, while a second click on
    // 1095 still sends one command.
    Click(1091);
    Click(1094);
    Click(1096);
    EXPECT_FALSE(Pressed(1091));
    EXPECT_FALSE(Pressed(1094));
    EXPECT_FALSE(Pressed(1096));
    EXPECT_TRUE(Commands().empty());

    Click(1095);  // opening is allowed
    EXPECT_EQ(Commands(), Strings{"05 00 00 00"});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ControlsTest, ModeChangeWithTheRobotGoneOnlyStopsAndArmsTheLinkWatch)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    Click(ControlId::Speak);
    // Speak was clicked first, so the speaker is on when the link fails and the mode change has a
    // speaker to switch off.
    ASSERT_TRUE(sim->Fault("link-lost", true));
    Window().pollStatus();  // sees the loss: the link watch tells it once and disarms
    ASSERT_EQ(CountBoxes("Lost communication with Zoraz !!!"), 1);
    ClearCommands();

    // With the robot gone, Auto sends exactly the eight listed commands and no mode command.
    Click(ControlId::Auto);
    EXPECT_EQ(Commands(), (Strings{"03 F0 00 00", "04 00 00 00", "04 00 00 00", "05 00 00 00", "05 00 00 00",
                                   "04 00 00 00", "04 00 00 00", "15 01 00 00"}))
        << "motors stop and the speaker goes off, but no mode is sent and the speaker stays off";
    // The last wait asked of the fake clock must be 300.
    EXPECT_EQ(clock.waits.back(), 300);

    Window().pollStatus();  // the mode change re-armed the watch: told again
    EXPECT_EQ(CountBoxes("Lost communication with Zoraz !!!"), 2);
}

TEST_F(ControlsTest, ModeChangeStopsMotorsAndRestoresTheSpeaker)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    // A speaker and a walk are left running so the mode change has both to deal with.
    Click(ControlId::Speak);
    Click(1071);
    ClearCommands();

    Click(ControlId::Sentry);
    const Strings sent = Commands();
    // Ten commands in all. The first and the last three are pinned here; the six in between are
    // not.
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent.front(), "03 F0 00 00");
    EXPECT_EQ(sent[7], "15 01 00 00");
    EXPECT_EQ(sent[8], "01 04 00 00");
    EXPECT_EQ(sent[9], "15 30 00 00");
    // LONG{} widens the status field so it can be compared with ZORAZ_MODE_SENTRY; brace
    // initialization rejects a narrowing conversion.
    EXPECT_EQ(LONG{Window().session().status.mode}, ZORAZ_MODE_SENTRY);
    EXPECT_TRUE(Pressed(1071)) << "the pad keeps showing the walk; the poll does not clear it";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ControlsTest, YesWaitsAgainWithoutSendingTheSettingTwice)
{
    // With the "refuse-settings" fault, the mode change is never confirmed and the retry question
    // appears.
    ASSERT_TRUE(StartSim(SimIn("remote").WithFault("refuse-settings")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    // Queues two Yes answers to that question; the count below expects it to be asked three times.
    AnswerQuestions("Unable to change mode. Try again?", {IDYES, IDYES});
    ClearCommands();

    Click(ControlId::Auto);
    const Strings sent = Commands();
    // Retrying waits again but never resends: the setting command appears exactly once among
    // everything sent.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "01 03 00 00"), 1);
    EXPECT_EQ(CountBoxes("Unable to change mode. Try again?"), 3);
    // clock.total sums every wait: 300 plus 3 × 100 × 100 = 30,300 across the three rounds.
    EXPECT_EQ(clock.total, 300 + 3 * 100 * 100);
    // The first retry question must be shown system-modal.
    EXPECT_TRUE(boxes.front().flags & MB_SYSTEMMODAL);
}

struct SettingCase {
    const char* name;
    int control;
    // When true the test clicks Speak first, and expected then wraps the setting command between
    // two speaker commands.
    bool speak;
    Strings expected;
    std::vector<int> waits;  // the clock's waits, in order
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class ConfirmedSettingTest : public ProgramTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(ConfirmedSettingTest, SendsOnceAndWaitsForTheRobot)
{
    const SettingCase& c = GetParam();
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    if (c.speak)
        Click(ControlId::Speak);
    ClearCommands();
    // Both the commands and the recorded waits are cleared, so each comparison covers only the one
    // click.
    clock.waits.clear();

    Click(c.control);
    EXPECT_EQ(Commands(), c.expected);
    EXPECT_EQ(clock.waits, c.waits);
    // The setting's button stays pressed once the robot has confirmed.
    EXPECT_TRUE(Pressed(c.control));
    EXPECT_TRUE(Window().pollActive()) << "the channel handlers start the poll again";
    EXPECT_TRUE(boxes.empty());
}

// Each speaking case sends three commands where the silent one sends one. ArmLock records no wait
// alone but {100} with Speak on; VideoChannel gains a leading 300 before its 200.
INSTANTIATE_TEST_SUITE_P(
    Settings, ConfirmedSettingTest,
    ::testing::Values(
        SettingCase{"ControlChannel", 1086, false, {"16 02 00 00"}, {300}},
        SettingCase{"ControlChannelSpeaking", 1087, true, {"15 01 00 00", "16 03 00 00", "15 30 00 00"}, {500, 300}},
        SettingCase{"VideoChannel", 1089, false, {"14 01 00 00"}, {200}},
        SettingCase{"VideoChannelSpeaking", 1089, true, {"15 01 00 00", "14 01 00 00", "15 30 00 00"}, {300, 200}},
        SettingCase{"ArmLock", 1090, false, {"10 00 00 00"}, {}},
        SettingCase{"ArmLockSpeaking", 1090, true, {"15 01 00 00", "10 00 00 00", "15 30 00 00"}, {100}}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

TEST_F(ControlsTest, PowerButtonSwitchesOffAtOnceAndWaitsForOn)
{
    ASSERT_TRUE(StartSim(SimIn("monitor")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    ClearCommands();

    Click(ControlId::Power);
    EXPECT_EQ(Commands(), Strings{"90 00 00 00"});
    // robotOn turns false straight after the click, before any poll.
    EXPECT_FALSE(Window().robotOn());
    // The poll after power-off relabels the button "Zoraz On" and leaves both Power and Monitor
    // pressed.
    Window().pollStatus();
    EXPECT_EQ(Control(ControlId::Power)->text(), "Zoraz On");
    EXPECT_TRUE(Pressed(ControlId::Power));
    EXPECT_TRUE(Pressed(ControlId::Monitor));

    ClearCommands();
    Click(ControlId::Power);
    // The second click sends another command and sets monitor mode at once; the following poll
    // restores "Zoraz Off" and releases Power.
    EXPECT_EQ(Commands(), Strings{"90 01 00 00"});
    EXPECT_EQ(LONG{Window().session().status.mode}, ZORAZ_MODE_MONITOR);
    EXPECT_TRUE(Window().robotOn());
    Window().pollStatus();
    EXPECT_EQ(Control(ControlId::Power)->text(), "Zoraz Off");
    EXPECT_FALSE(Pressed(ControlId::Power));
}

TEST_F(ControlsTest, AcceleratorKeysSendCommandsWithoutFlippingButtons)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    // The window must be active for key clicks to reach its accelerators; qWaitForWindowActive
    // fails the test if it never becomes active.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    ClearCommands();

    QTest::keyClick(&Window(), Qt::Key_Up);
    EXPECT_TRUE(Pressed(1071));
    // Keypad 6 moves the press from 1071 to 1078, as a click on 1078 would.
    QTest::keyClick(&Window(), Qt::Key_6, Qt::KeypadModifier);
    EXPECT_TRUE(Pressed(1078));
    EXPECT_FALSE(Pressed(1071));
    QTest::keyClick(&Window(), Qt::Key_5, Qt::KeypadModifier);
    EXPECT_FALSE(Pressed(1079)) << "the keypad's 5 does not flip Fast";
    QTest::keyClick(&Window(), Qt::Key_8);  // the plain digit is no accelerator
    // Keypad 5 resends the current walk, so its command repeats that of keypad 6; the plain 8 adds
    // nothing.
    EXPECT_EQ(Commands(), (Strings{"03 00 00 00", "03 02 00 00", "03 02 00 00"}));
    EXPECT_TRUE(Window().isVisible()) << "Escape and Enter are not dialog keys here";
    QTest::keyClick(&Window(), Qt::Key_Escape);
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(ControlsTest, VideoButtonShowsThePictureAndTurnsTheTransmitterOn)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    ClearCommands();

    Click(ControlId::VideoOn);
    EXPECT_TRUE(Window().videoOn());
    EXPECT_TRUE(Window().videoWindow()->isVisible());
    EXPECT_EQ(Control(ControlId::VideoOn)->text(), "Video Off");
    EXPECT_TRUE(Pressed(ControlId::VideoOn));
    Click(ControlId::VideoOn);
    EXPECT_FALSE(Window().videoOn());
    EXPECT_FALSE(Window().videoWindow()->isVisible());
    EXPECT_EQ(Control(ControlId::VideoOn)->text(), "Video On");
    // Two clicks send two commands: the first on switching on, the second on switching off.
    EXPECT_EQ(Commands(), (Strings{"13 00 00 00", "13 01 00 00"}));
}

TEST_F(ControlsTest, EveryControlExplainsItselfOnceStarted)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();
    int count = 0;
    // Walks the panel's control table: every entry needs a button with a non-empty tooltip, and
    // CommandOf names any entry that fails.
    for (const panel::ControlEntry& c : panel::Controls()) {
        QAbstractButton* button = Control(c.id);
        ASSERT_NE(button, nullptr) << panel::CommandOf(c.id);
        EXPECT_FALSE(button->toolTip().isEmpty()) << panel::CommandOf(c.id);
        ++count;
    }
    // The table must hold exactly 35 controls.
    EXPECT_EQ(count, 35);
    const std::pair<int, const char*> samples[] = {
        {1071, "Moves robot forward"},
        {1107, "Turns robot counter-clockwise, pivoting on right foot"},
        {1089, "Changes the video channel"},
        {1087, "Changes the control channel"},
        {1084, "Changes to Greeting mode"},
        {1104, "Turns robot on/off in Monitor mode"},
        {1094, "Lowers right arm"},
        {1114, "Opens menu for less commonly used commands"},
    };
    for (const auto& [id, tip] : samples)
        EXPECT_EQ(Control(id)->toolTip().toStdString(), tip) << id;
    // The caption is plain words; the narrow button puts its first word over the rest.
    EXPECT_EQ(Control(1094)->property("caption").toString(), "Lower Right Arm");
    // The caption's first word is put on its own line: "Lower Right Arm" becomes "Lower\nRight
    // Arm".
    EXPECT_EQ(Control(1094)->text(), "Lower\nRight Arm");
}

TEST_F(ControlsTest, OtherWindowsStayUsableWhileTheControlWindowRuns)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    // Uses ZorazTestVideo.so as the video server, so its probe log records the click.
    RegisterProduct("ZorazTestVideo.so");
    ASSERT_TRUE(StartProgram()) << Told();
    Click(ControlId::VideoOn);
    std::string log;
    // A zero-delay timer fires only once exec() below is running its modal loop. The lambda
    // clicks, reads the log, then closes the window, which ends exec().
    QTimer::singleShot(0, [&] {
        // Through the window system, where a modal window would block it.
        QTest::mouseClick(Window().videoWindow()->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        log = ProbeLog(CLSID_ZorazVideo);
        Window().close();
    });
    // Hidden first, so that exec() shows it again as a modal window.
    Window().hide();
    Window().exec();  // shown modally for the life of the program, as main() does
    EXPECT_NE(log.find("SetMaximized 1"), std::string::npos) << "the click reached the video window: " << log;
    // After close, the session no longer holds a kernel.
    EXPECT_FALSE(Window().session().kernel) << "closing ran the shutdown";
    EXPECT_EQ(clock.waits.back(), 300);
}

}  // namespace
}  // namespace zoraz::test
