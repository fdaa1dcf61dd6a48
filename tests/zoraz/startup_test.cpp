// Start-up and shutdown of the main program against the simulated robot: bring-up in every
// state the robot can be found in, the "Wait?" questions, the failure messages, and the order
// of the shutdown.
#include <QAbstractButton>

#include "interfaces/ids.h"
#include "platform/com/connection.h"
#include "tests/zoraz/program_fixture.h"
#include "tests/zoraz/test_modules/test_modules.h"

#include "framework/com_object.h"
#include "zoraz/app/command_line.h"
#include "zoraz/app/module_selection_dialog.h"

namespace zoraz::test {
namespace {

// The question every "Wait?" box must carry, compared whole. The "\r\n" splits the notice from the
// question.
constexpr const char* kWait = "Zoraz Not Yet Available !!!\r\nWait?";

using StartupTest = ProgramTest;

// A standby robot must get a power request as the very first command. Afterwards the program shows
// Monitor mode with the power button offering "Zoraz Off", and the status poll is running.
TEST_F(StartupTest, RobotInStandbyIsSwitchedOnAndShownInMonitor)
{
    ASSERT_TRUE(StartSim(SimIn("standby")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram(true)) << Told();

    const std::vector<std::string> sent = Commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "90 01 00 00");
    // gtest builds the streamed message only when the check fails, so front() is read only when at
    // least one box exists.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_TRUE(Pressed(ControlId::Monitor));
    EXPECT_TRUE(Control(ControlId::Power)->isEnabled());
    EXPECT_FALSE(Pressed(ControlId::Power));
    EXPECT_EQ(Control(ControlId::Power)->text(), "Zoraz Off");
    EXPECT_TRUE(Window().robotOn());
    EXPECT_TRUE(Window().pollActive());
    EXPECT_TRUE(Window().splashStatus().isEmpty()) << "the splash is gone once started";
    EXPECT_FALSE(Control(ControlId::Forward)->toolTip().isEmpty());
}

// A robot already in remote mode answers at once, so the fake clock never advances and no box
// appears. Power stays disabled while in remote.
TEST_F(StartupTest, RobotInRemoteModeNeedsNoWaiting)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();

    EXPECT_EQ(clock.total, 0);
    EXPECT_TRUE(Pressed(ControlId::Remote));
    EXPECT_FALSE(Control(ControlId::Power)->isEnabled());
    EXPECT_TRUE(Pressed(ControlId::ControlChannel1));
    EXPECT_TRUE(Pressed(ControlId::VideoChannel1));
    EXPECT_TRUE(boxes.empty());
}

// Three rounds are answered Yes, Yes, No. The splash's retry counter must read 1, 2, 3 in the box
// of the matching round, and the No ends start-up.
TEST_F(StartupTest, StuckInitialisingCountsItsRetriesOnTheSplashUntilNo)
{
    ASSERT_TRUE(StartSim(SimIn("standby").WithFault("stuck-init")));
    RegisterProduct();
    AnswerQuestions("Wait?", {IDYES, IDYES, IDNO});
    onBox = [&](const MessageBoxRequest& request) {
        // Takes one picture of the splash that owns a question, at the moment the box list holds
        // two entries.
        if (boxes.size() == 2 && request.owner != nullptr)
            Screenshot(request.owner, "splash");
    };
    EXPECT_FALSE(StartProgram(true));

    ASSERT_EQ(boxes.size(), 3u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, kWait);
        EXPECT_EQ(boxes[i].caption, "Zoraz");
        EXPECT_TRUE(boxes[i].flags & MB_SYSTEMMODAL);
        EXPECT_EQ(boxes[i].splash, "Initializing Zoraz. Retry " + std::to_string(i + 1));
        ASSERT_NE(boxes[i].owner, nullptr);
        // The box must be owned by the splash, not by the main window.
        EXPECT_NE(boxes[i].owner, static_cast<QWidget*>(&Window())) << "the question stands over the splash";
    }
    // Each round: 300 ms after the power request, then 100 reads 100 ms apart.
    EXPECT_EQ(clock.total, 3 * (300 + 100 * 100));
    const std::vector<std::string> sent = Commands();
    ASSERT_FALSE(sent.empty());
    // The last command must be the power-off, so answering No leaves no robot running.
    EXPECT_EQ(sent.back(), "90 00 00 00") << "No switches the robot off before the program ends";
    // Four power requests over the three rounds; the count is fixed here so that any extra or
    // missing request fails the test.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "90 01 00 00"), 4);
}

TEST_F(StartupTest, SilentRobotAsksToWaitAndNoSwitchesItOff)
{
    // No radio link: every status read answers, with nobody behind it.
    ASSERT_TRUE(StartSim(SimIn("monitor").WithFault("link-lost")));
    // The robot starts in monitor mode, and every status read reaches no one.
    RegisterProduct();
    AnswerQuestions("Wait?", {IDYES, IDNO});
    EXPECT_FALSE(StartProgram());

    EXPECT_EQ(Texts(), (std::vector<std::string>{kWait, kWait}));
    // Two questions, each after 150 × 100 ms: 30000 ms in all, with no 300 ms term in this case.
    EXPECT_EQ(clock.total, 2 * 150 * 100);
    EXPECT_EQ(Commands().back(), "90 00 00 00");
}

TEST_F(StartupTest, YesKeepsWaitingUntilTheRobotAnswers)
{
    ASSERT_TRUE(StartSim(SimIn("remote").WithFault("link-lost")));
    RegisterProduct();
    AnswerQuestions("Wait?", {IDYES});
    // Records the box itself, with an empty splash text. It clears the link fault before answering
    // Yes, so the reads after that answer reach the robot and start-up succeeds after a single
    // question.
    SetMessageBoxResponder([this](const MessageBoxRequest& request) -> int {
        boxes.push_back({request.text, request.caption, request.flags, {}});
        sim->Fault("link-lost", false);  // the link comes back while the user reads
        return IDYES;
    });
    ASSERT_TRUE(StartProgram()) << Told();
    EXPECT_EQ(Texts(), (std::vector<std::string>{kWait}));
    EXPECT_TRUE(Pressed(ControlId::Remote));
}

// One way start-up can fail. The four flags say which pieces are present: kernel server, link
// server, video server and a running simulator. message is the one box the program must show.
struct FailurePoint {
    const char* name;
    bool kernel;
    bool link;
    bool video;
    bool robot;
    const char* message;
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const FailurePoint& c, std::ostream* os) { *os << c.name; }

// Runs the failure test once for each FailurePoint.
class StartupFailureTest : public ProgramTest, public ::testing::WithParamInterface<FailurePoint> {};

TEST_P(StartupFailureTest, EndsWithItsMessageAndWithoutPowerCommands)
{
    const FailurePoint& p = GetParam();
    // Each flag adds exactly one piece; a cleared flag leaves that piece out.
    if (p.robot) {
        ASSERT_TRUE(StartSim(SimIn("monitor")));
    }
    if (p.kernel) {
        ASSERT_EQ(RegisterServer("Hubcore.so"), S_OK);
    }
    if (p.link) {
        ASSERT_EQ(RegisterServer("Linkwell.so"), S_OK);
    }
    if (p.video) {
        ASSERT_EQ(RegisterServer(ZORAZ_TEST_VIDEO_SERVER), S_OK);
    }
    // Start-up must fail in every case, showing exactly one box with the expected text and the
    // "Zoraz" caption.
    EXPECT_FALSE(StartProgram(true));
    EXPECT_EQ(Texts(), (std::vector<std::string>{p.message}));
    EXPECT_EQ(boxes.front().caption, "Zoraz");
    // The robot must have received no command at all, not even a power request.
    EXPECT_TRUE(Commands().empty()) << "no robot command before the link and video modules are up";
}

// A missing link module and a missing robot give the same control-module message. The name lambda
// makes the test names NoKernel, NoLinkModule, NoRobot and NoVideoModule.
INSTANTIATE_TEST_SUITE_P(
    Points, StartupFailureTest,
    ::testing::Values(
        FailurePoint{"NoKernel", false, true, true, true, "Cannot initialize robot. You may need to run setup again"},
        FailurePoint{"NoLinkModule", true, false, true, true, "Cannot load control module."},
        FailurePoint{"NoRobot", true, true, true, false, "Cannot load control module."},
        FailurePoint{"NoVideoModule", true, true, false, true, "Cannot load video module"}),
    [](const ::testing::TestParamInfo<FailurePoint>& info) { return info.param.name; });

// Records the modules the kernel removes, in order.
class RemovalLog final : public ComObject<RemovalLog, IZorazBaseEvents> {
public:
    // Only module removals are recorded; the other events are accepted and ignored.
    HRESULT OnNewEvent(const char*) override { return S_OK; }
    HRESULT OnRemoveEvent(const char*) override { return S_OK; }
    HRESULT OnNewModule(IModule*) override { return S_OK; }
    // Copies the module's name into a zeroed 256-byte buffer and keeps it in the order the calls
    // arrive. The zeroing leaves an empty, terminated string if GetName writes nothing; its return
    // value is not checked.
    HRESULT OnRemoveModule(IModule* module) override
    {
        char name[256] = {};
        module->GetName(name, sizeof name);
        removed.push_back(name);
        return S_OK;
    }
    std::vector<std::string> removed;

private:
    // A private destructor rules out stack instances and direct delete, so the object lives only
    // through Make and its ComPtr references.
    ~RemovalLog() override = default;
};

TEST_F(StartupTest, ShutdownSwitchesTheRobotOffAndRemovesEveryLoadedModule)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_TRUE(StartProgram()) << Told();

    ComPtr<IConnectionPointContainer> container;
    // The kernel is asked for its connection points, and the log subscribes to its base events.
    ASSERT_EQ(Window().session().kernel.As(&container), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IZorazBaseEvents, point.Put()), S_OK);
    ComPtr<RemovalLog> log = RemovalLog::Make();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(log->Identity(), &cookie), S_OK);
    // The point and the container are released, but the subscription stays in place, so the log
    // still hears removals during CloseProgram.
    point = nullptr;
    container = nullptr;

    // Clears the command log and notes the clock, so only the traffic and waiting of the shutdown
    // are measured.
    ClearCommands();
    const long long before = clock.total;
    CloseProgram();

    // Shutdown sends exactly two commands, 15 01 00 00 and then 90 00 00 00, and waits 100 + 300 =
    // 400 ms in all.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"15 01 00 00", "90 00 00 00"}));
    EXPECT_EQ(clock.total - before, 100 + 300);
    // The robot link and the video module were never in the selection list, yet both get their
    // Terminate: the last loaded first.
    EXPECT_EQ(log->removed, (std::vector<std::string>{"Video/Audio Control", "Control"}));
}

TEST_F(StartupTest, ShutdownRemovesTheSelectedModulesInTheirListOrder)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct();
    ASSERT_EQ(RegisterServer("ZorazTestCommands.so"), S_OK);
    ASSERT_TRUE(StartProgram()) << Told();
    // Opens Select Modules as a modal dialog, moves every available module into the list and
    // accepts it. This brings the count of loaded modules to three.
    WithModal([&] { Window().onCommand(app::kCmdSelectModules); },
              [](QWidget* modal) {
                  auto* dialog = qobject_cast<app::ModuleSelectionDialog*>(modal);
                  ASSERT_NE(dialog, nullptr);
                  dialog->addAll();
                  dialog->accept();
              });
    ASSERT_EQ(Window().loadedModules().size(), 3u);

    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(Window().session().kernel.As(&container), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IZorazBaseEvents, point.Put()), S_OK);
    ComPtr<RemovalLog> log = RemovalLog::Make();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(log->Identity(), &cookie), S_OK);
    point = nullptr;
    container = nullptr;

    CloseProgram();
    // With a selection made, removal follows the list order: Control, then Video/Audio Control,
    // then Test Commands.
    EXPECT_EQ(log->removed, (std::vector<std::string>{"Control", "Video/Audio Control", "Test Commands"}));
}

// A switch counts only with a "/", "-" or "--" prefix. It matches in any letter case and at any
// position in the arguments. A bare word, a longer word, or a triple dash does not count.
TEST(CommandLineTest, EmbeddingAndAutomationSwitchesSilenceTheSplash)
{
    const struct {
        QStringList arguments;
        bool quiet;
    } cases[] = {
        {{"zoraz"}, false},
        {{"zoraz", "/Embedding"}, true},
        {{"zoraz", "-embedding"}, true},
        {{"zoraz", "--Automation"}, true},
        {{"zoraz", "-platform", "xcb", "/AUTOMATION"}, true},
        {{"zoraz", "Embedding"}, false},
        {{"zoraz", "/Embeddings"}, false},
        {{"zoraz", "---Embedding"}, false},
    };
    // On a mismatch, the joined arguments name the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(app::HasQuietSwitch(c.arguments), c.quiet) << c.arguments.join(' ').toStdString();
}

}  // namespace
}  // namespace zoraz::test
