// What a user sees of the program's windows day to day: where the video window and the control
// window stand, the video window's click, the windows the control window owns, the ">>" menu,
// the dialogs' buttons, and recording with the capture file asked for and its time shown.
#include <algorithm>
#include <filesystem>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include "interfaces/video.h"
#include "platform/registry/regkey.h"
#include "tests/zoraz/program_fixture.h"
#include "zoraz/app/capture_file_dialog.h"
#include "zoraz/app/control_table.h"
#include "zoraz/app/module_selection_dialog.h"
#include "zoraz/app/script_window.h"
#include "zoraz/app/video_window.h"

namespace zoraz::test {
namespace {

using Strings = std::vector<std::string>;

bool UsingRealVideoModule() { return std::string(ZORAZ_TEST_VIDEO_SERVER) == "Lensor.so"; }

constexpr Qt::WindowFlags kMinMax = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

class WindowBehaviourTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        captureFileAnswer.clear();
        app::SetCaptureFileChooser([this](QWidget*) {
            ++chooserCalls;
            return captureFileAnswer;
        });
    }

    void Start()
    {
        ASSERT_TRUE(StartSim(SimIn("remote")));
        RegisterProduct();
        ASSERT_TRUE(StartProgram()) << Told();
    }

    // The capture file the video module holds now.
    std::string CaptureFile()
    {
        char path[260] = {};
        Window().session().video->GetCaptureFile(path);
        return path;
    }

    // The button, the window and the flag tell the same story.
    void ExpectVideoAgrees(bool on)
    {
        EXPECT_EQ(Window().videoOn(), on);
        EXPECT_EQ(Window().videoWindow()->isVisible(), on);
        EXPECT_EQ(Control(ControlId::VideoOn)->text(), on ? "Video Off" : "Video On");
        EXPECT_EQ(Pressed(ControlId::VideoOn), on);
    }

    int chooserCalls = 0;
};

TEST_F(WindowBehaviourTest, VideoWindowsFrameStandsAtTheScreensCornerSoItsTitleBarCanBeReached)
{
    Start();
    Click(ControlId::VideoOn);
    QTest::qWait(20);
    app::VideoWindow* video = Window().videoWindow();
    const QPoint corner = video->screen()->availableGeometry().topLeft();
    EXPECT_EQ(video->frameGeometry().topLeft(), corner);
    EXPECT_GE(video->geometry().top(), corner.y()) << "the picture is below the title bar";
    // Hidden and shown again, it comes back where it stood.
    Click(ControlId::VideoOn);
    Click(ControlId::VideoOn);
    QTest::qWait(20);
    EXPECT_EQ(video->frameGeometry().topLeft(), corner);
}

TEST_F(WindowBehaviourTest, SecondClickInTheVideoWindowBringsBackItsSize)
{
    if (!UsingRealVideoModule())
        GTEST_SKIP() << "needs the video module, which sizes the window";
    Start();
    Click(ControlId::VideoOn);
    QTest::qWait(20);
    app::VideoWindow* video = Window().videoWindow();
    const QRect before = video->geometry();
    const auto click = [&] {
        QTest::mouseClick(video, Qt::LeftButton);
        QTest::qWait(20);
    };

    click();
    EXPECT_TRUE(video->isMaximized());
    EXPECT_NE(video->geometry().size(), before.size());
    click();
    EXPECT_FALSE(video->isMaximized());
    EXPECT_EQ(video->geometry(), before);

    // Enlarged, then the window manager let go of the maximized state (as one does when the
    // picture's shape is forced on the window): the second click still brings back the size.
    click();
    video->setWindowState(Qt::WindowNoState);
    video->resize(before.width() * 2, before.height() * 2);
    QTest::qWait(20);
    click();
    EXPECT_EQ(video->geometry(), before);

    // Maximized by its title bar: the next click restores it rather than maximizing again.
    video->showMaximized();
    QTest::qWait(20);
    click();
    EXPECT_FALSE(video->isMaximized());
    EXPECT_EQ(video->geometry(), before);
    click();
    EXPECT_TRUE(video->isMaximized()) << "and the one after maximizes";
}

TEST_F(WindowBehaviourTest, FailedCaptureStartChangesNothingAndTheVideoShowsAsTheButtonSays)
{
    if (!UsingRealVideoModule())
        GTEST_SKIP() << "needs the video module, whose capture needs a file";
    Start();
    // A place the video module cannot hold: told, and nothing else happens.
    captureFileAnswer = QString(300, QChar('x')).prepend(QString::fromStdString(env.Home() + "/"));
    for (const bool videoFirst : {false, true}) {
        SCOPED_TRACE(videoFirst ? "video on before" : "video off before");
        if (videoFirst != Window().videoOn())
            Click(ControlId::VideoOn);
        boxes.clear();
        Window().onCommand(app::kCmdCapture);
        QTest::qWait(20);
        ASSERT_EQ(boxes.size(), 1u) << Told();
        EXPECT_EQ(boxes[0].text.rfind("The path of the capture file is too long", 0), 0u) << Told();
        EXPECT_FALSE(Window().captureRunning());
        ExpectVideoAgrees(videoFirst);
        EXPECT_EQ(CaptureFile(), "");
        EXPECT_EQ(Window().menuAction(app::kCmdCapture)->text(), "Start Capture");
    }
}

TEST_F(WindowBehaviourTest, CaptureWithoutAFileAsksWhereToSaveFirst)
{
    if (!UsingRealVideoModule())
        GTEST_SKIP() << "needs the video module, whose capture needs a file";
    Start();
    // Cancelled: nothing happens at all.
    Window().onCommand(app::kCmdCapture);
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_TRUE(boxes.empty()) << Told();
    ExpectVideoAgrees(false);
    EXPECT_FALSE(Window().captureRunning());

    const std::string file = env.Home() + "/clip.avi";
    captureFileAnswer = QString::fromStdString(file);
    Window().onCommand(app::kCmdCapture);
    EXPECT_EQ(chooserCalls, 2);
    EXPECT_TRUE(boxes.empty()) << Told();
    ASSERT_TRUE(Window().captureRunning());
    EXPECT_EQ(CaptureFile(), file);
    ExpectVideoAgrees(true);
    EXPECT_EQ(Window().videoWindow()->windowTitle(), "Video — recording 0:00");
    QTest::qWait(2300);
    EXPECT_TRUE(Window().videoWindow()->windowTitle().startsWith("Video — recording 0:0"));
    EXPECT_NE(Window().videoWindow()->windowTitle(), "Video — recording 0:00");

    Window().onCommand(app::kCmdCapture);
    EXPECT_FALSE(Window().captureRunning());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Window().videoWindow()->windowTitle().toStdString(), "Video — saved to " + file);
    EXPECT_TRUE(boxes.empty()) << "the place is said without a box to dismiss: " << Told();

    // With the file set, the next start asks no more.
    Window().onCommand(app::kCmdCapture);
    EXPECT_EQ(chooserCalls, 2);
    EXPECT_TRUE(Window().captureRunning());
    Window().onCommand(app::kCmdCapture);
}

TEST(RecordingTitle, ShowsMinutesAndSeconds)
{
    EXPECT_EQ(app::RecordingTitle(0), "Video — recording 0:00");
    EXPECT_EQ(app::RecordingTitle(13), "Video — recording 0:13");
    EXPECT_EQ(app::RecordingTitle(754), "Video — recording 12:34");
    EXPECT_EQ(app::RecordingTitle(3600 + 62), "Video — recording 1:01:02");
}

// The save dialog's rules, without driving the dialog itself (the offscreen platform's file
// dialog does not close reliably when a test accepts it).
TEST_F(WindowBehaviourTest, CaptureFileDialogStartsInVideosAndAddsTheAviEnding)
{
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    ASSERT_TRUE(QDir().mkpath(videos));
    EXPECT_EQ(QDir(app::CaptureFileStartFolder()).canonicalPath(), QDir(videos).canonicalPath());
    const QStringList filters = app::CaptureFileFilters();
    ASSERT_EQ(filters.size(), 2);
    struct Case {
        QString typed;
        int filter;  // 0: AVI Files, 1: All Files
        QString expected;
    };
    const Case cases[] = {
        {"/v/clip", 0, "/v/clip.avi"},     {"/v/clip.avi", 0, "/v/clip.avi"}, {"/v/clip.AVI", 0, "/v/clip.AVI"},
        {"/v/clip.mkv", 0, "/v/clip.mkv"}, {"/v/clip", 1, "/v/clip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::CaptureFileName(c.typed, filters[c.filter]), c.expected) << c.typed.toStdString();
}

TEST_F(WindowBehaviourTest, ScriptWindowStaysAboveTheControlWindowThatOwnsIt)
{
    Start();
    ASSERT_TRUE(Window().windowFlags() & Qt::WindowStaysOnTopHint);
    Window().onCommand(app::kCmdScript);
    app::ScriptWindow* script = Window().scriptWindow();
    ASSERT_TRUE(script->isVisible());
    ASSERT_NE(script->windowHandle(), nullptr);
    EXPECT_EQ(script->windowHandle()->transientParent(), Window().windowHandle());
    EXPECT_TRUE(script->windowFlags() & Qt::WindowStaysOnTopHint) << "a topmost owner's window is above it";
    // Shown again after being hidden, it is still its owner's.
    Window().onCommand(app::kCmdScript);
    Window().onCommand(app::kCmdScript);
    EXPECT_EQ(script->windowHandle()->transientParent(), Window().windowHandle());
}

TEST_F(WindowBehaviourTest, MoreMenuOpensUnderItsButton)
{
    Start();
    QAbstractButton* more = Control(1114);
    ASSERT_NE(more, nullptr);
    more->click();
    QMenu* menu = Window().popupMenu();
    ASSERT_TRUE(menu->isVisible());
    const QPoint underButton = more->mapToGlobal(QPoint(0, more->height()));
    EXPECT_EQ(menu->geometry().top(), underButton.y());
    // Its left edge is the button's, unless the screen's edge pushed it back.
    const int screenRight = menu->screen()->availableGeometry().right();
    EXPECT_EQ(menu->geometry().left(), std::min(underButton.x(), screenRight - menu->width() + 1));
    menu->hide();
}

TEST_F(WindowBehaviourTest, DialogsOfferNoMinimizeOrMaximizeButtons)
{
    Start();
    WithModal([&] { Window().onCommand(app::kCmdSelectModules); },
              [&](QWidget* modal) {
                  EXPECT_EQ(modal->windowFlags() & kMinMax, Qt::WindowFlags()) << "Select Modules";
                  EXPECT_TRUE(modal->windowFlags() & Qt::CustomizeWindowHint) << "its buttons are its own choice";
                  EXPECT_TRUE(modal->windowFlags() & Qt::WindowCloseButtonHint);
                  qobject_cast<QDialog*>(modal)->reject();
              });
    SetMessageBoxResponder(nullptr);
    for (const UINT buttons : {UINT(MB_OK), UINT(MB_YESNO)}) {
        WithModal([&] { MessageBox(&Window(), "A question", "Zoraz", buttons); },
                  [&](QWidget* modal) {
                      EXPECT_EQ(modal->windowFlags() & kMinMax, Qt::WindowFlags()) << "message box " << buttons;
                      EXPECT_TRUE(modal->windowFlags() & Qt::CustomizeWindowHint) << "message box " << buttons;
                      qobject_cast<QDialog*>(modal)->done(0);
                  });
    }
}

TEST_F(WindowBehaviourTest, ControlWindowReopensWhereItWasLeft)
{
    Start();
    const QRect screen = Window().screen()->availableGeometry();
    const QPoint place = screen.topLeft() + QPoint(37, 53);
    Window().move(place);
    QTest::qWait(20);
    CloseProgram();
    ASSERT_TRUE(StartProgram()) << Told();
    QTest::qWait(20);
    EXPECT_EQ(Window().frameGeometry().topLeft(), place);
    CloseProgram();

    // A place on a screen that is gone: the window comes up on a screen that is there.
    {
        RegKey key = RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Zoraz");
        ASSERT_TRUE(key.WriteDword("WindowLeft", 40000));
        ASSERT_TRUE(key.WriteDword("WindowTop", 30000));
    }
    ASSERT_TRUE(StartProgram()) << Told();
    QTest::qWait(20);
    EXPECT_TRUE(screen.contains(Window().frameGeometry().topLeft())) << Window().frameGeometry().x() << ","
                                                                     << Window().frameGeometry().y();
}

}  // namespace
}  // namespace zoraz::test
