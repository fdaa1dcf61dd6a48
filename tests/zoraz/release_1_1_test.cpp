// The updated main program (1.1): its messages, a video module that may be missing, "Nothing to
// configure", and the buttons each robot mode enables, in the real window against the simulator.
#include <QAbstractButton>
#include <QAction>

#include "tests/zoraz/program_fixture.h"
#include "zoraz/app/control_table.h"
#include "zoraz/app/release.h"

namespace zoraz::test {
namespace {

using UpdatedProgramTest = ProgramTest;

// These texts must match the start-up boxes exactly: each case of NoVideoTest expects one of them
// as its only box.
constexpr const char* kVideoMissing = "Cannot load video module";
constexpr const char* kVideoMute = "Video module loaded but cannot be initialized";

TEST_F(UpdatedProgramTest, IsTheUpdatedRelease)
{
    EXPECT_STREQ(app::BuiltRelease().fileVersion, "1.1.0.1");
}

// The robot link's server is left unregistered, so start-up fails with the control-box message and
// the simulator receives no command at all.
TEST_F(UpdatedProgramTest, AMissingControlModuleAsksForTheControlBox)
{
    ASSERT_TRUE(StartSim(SimIn("monitor")));
    ASSERT_EQ(RegisterServer("Hubcore.so"), S_OK);
    ASSERT_EQ(RegisterServer(ZORAZ_TEST_VIDEO_SERVER), S_OK);
    EXPECT_FALSE(StartProgram(true));
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Cannot load control module. Check to make sure the control box is plugged in"}));
    EXPECT_TRUE(Commands().empty());
}

struct VideoCase {
    const char* name;
    // `name` also becomes the suffix of the test's name through the generator passed to
    // INSTANTIATE_TEST_SUITE_P.
    const char* server;  // registered under the video module's class id; null: none
    const char* message;
};

// gtest prints the parameter as its name only, instead of a dump of its raw bytes.
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

class NoVideoTest : public ProgramTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(NoVideoTest, StartsWithoutPictureOrCaptureAndVideoOnIsHarmless)
{
    const VideoCase& c = GetParam();
    ASSERT_TRUE(StartSim(SimIn("remote")));
    ASSERT_EQ(RegisterServer("Hubcore.so"), S_OK);
    ASSERT_EQ(RegisterServer("Linkwell.so"), S_OK);
    // With no server, nothing is registered under the video module's class id, and loading it
    // fails.
    if (c.server != nullptr) {
        ASSERT_EQ(RegisterServer(c.server), S_OK);
    }
    ASSERT_TRUE(StartProgram(true)) << Told();
    EXPECT_EQ(Texts(), (std::vector<std::string>{c.message}));
    EXPECT_EQ(Window().videoWindow(), nullptr);
    EXPECT_EQ(Window().menuAction(app::kCmdCapture), nullptr);
    EXPECT_FALSE(Control(ControlId::VideoOn)->isEnabled());

    // Neither the key nor the menu's capture command reaches a module that is not there.
    ClearCommands();
    Window().onCommand(panel::CommandOf(ControlId::VideoOn));
    Window().onCommand(app::kCmdCapture);
    EXPECT_FALSE(Window().videoOn());
    EXPECT_TRUE(Commands().empty());
    // The one box is the start-up message, so neither command added a box or sent a byte.
    EXPECT_EQ(boxes.size(), 1u) << Told();

    // Nothing offers a page: said so, and nothing else happens.
    Window().onCommand(app::kCmdConfigure);
    // Configure is checked by counting its text, since the start-up box is still in `boxes`.
    EXPECT_EQ(CountBoxes("Nothing to configure"), 1);
    CloseProgram();
}

INSTANTIATE_TEST_SUITE_P(Video, NoVideoTest,
                         ::testing::Values(VideoCase{"NotRegistered", nullptr, kVideoMissing},
                                           VideoCase{"NoInterface", "ZorazTestMuteVideo.so", kVideoMute}),
                         [](const ::testing::TestParamInfo<VideoCase>& info) { return info.param.name; });

TEST_F(UpdatedProgramTest, WithTheVideoModuleTheMenuKeepsItsCaptureItem)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct("ZorazTestVideo.so");
    ASSERT_TRUE(StartProgram()) << Told();
    EXPECT_TRUE(boxes.empty()) << Told();
    EXPECT_NE(Window().videoWindow(), nullptr);
    EXPECT_NE(Window().menuAction(app::kCmdCapture), nullptr);
    EXPECT_TRUE(Control(ControlId::VideoOn)->isEnabled());
}

TEST_F(UpdatedProgramTest, ThePollAndTheModeButtonsEnableTheButtonsOfTheMode)
{
    ASSERT_TRUE(StartSim(SimIn("remote")));
    RegisterProduct("ZorazTestVideo.so");
    ASSERT_TRUE(StartProgram()) << Told();
    // The poll reads the simulator's mode. In "remote" the drive and arm buttons are enabled and
    // Power is not.
    Window().pollStatus();
    EXPECT_TRUE(Control(ControlId::Forward)->isEnabled());
    EXPECT_TRUE(Control(ControlId::ArmLock)->isEnabled());
    EXPECT_FALSE(Control(ControlId::Power)->isEnabled());

    // Switching to "auto" disables the drive and head buttons, while VideoOn is not among the
    // buttons the mode sets.
    ASSERT_TRUE(sim->SetState("auto"));
    Window().pollStatus();
    EXPECT_FALSE(Control(ControlId::Forward)->isEnabled());
    EXPECT_FALSE(Control(ControlId::HeadLeft)->isEnabled());
    EXPECT_TRUE(Control(ControlId::VideoOn)->isEnabled()) << "not one of the 22";

    // Clicking Monitor changes the enabled set without a poll: head and power come on, while drive
    // and speech stay off.
    Click(ControlId::Monitor);
    EXPECT_TRUE(Control(ControlId::HeadLeft)->isEnabled()) << Told();
    EXPECT_TRUE(Control(ControlId::Power)->isEnabled());
    EXPECT_FALSE(Control(ControlId::Forward)->isEnabled());
    EXPECT_FALSE(Control(ControlId::Speak)->isEnabled());
}

}  // namespace
}  // namespace zoraz::test
