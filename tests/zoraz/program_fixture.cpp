// The main program's test fixture.
#include "tests/zoraz/program_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"
#include "tests/zoraz/test_modules/test_modules.h"
#include "zoraz/app/capture_file_dialog.h"
#include "zoraz/app/url_opener.h"

namespace zoraz::test {

void ProgramTest::SetUp()
{
    // The variable is set before any window is made, so every start in the test sees it. TearDown
    // unsets it.
    setenv("ZORAZ_VIRTUAL_DEVICES", "1", 1);
    captureFileAnswer = QString::fromStdString(env.Home() + "/capture.avi");
    app::SetCaptureFileChooser([this](QWidget*) { return captureFileAnswer; });
    app::SetClock(&clock);
    app::SetUrlOpener([this](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // Every box is recorded first, with the splash status of that moment, and only then answered.
    // onBox sees each box before it is answered.
    SetMessageBoxResponder([this](const MessageBoxRequest& request) -> int {
        ShownBox box{request.text, request.caption, request.flags,
                     window_ ? window_->splashStatus().toStdString() : std::string(), request.owner};
        boxes.push_back(box);
        if (onBox)
            onBox(request);
        // The low four bits of the flags hold the button set. Every box that is not Yes/No gets
        // IDOK.
        if ((request.flags & 0x0F) != MB_YESNO)
            return IDOK;
        // The first registered text found inside the box text wins, and its answers are used front
        // first. When they run out, or when nothing matches, the answer is IDNO.
        for (Answers& a : answers_) {
            if (request.text.find(a.text) != std::string::npos) {
                if (a.answers.empty())
                    return IDNO;
                const int answer = a.answers.front();
                a.answers.erase(a.answers.begin());
                return answer;
            }
        }
        return IDNO;
    });
}

void ProgramTest::TearDown()
{
    // The window is closed only while it is shown, so the shutdown sequence runs once, and not
    // after a failed start. The hooks are undone after the window is gone, and the simulator is
    // dropped last.
    if (window_ && window_->isVisible())
        CloseProgram();
    window_.reset();
    SetMessageBoxResponder(nullptr);
    app::SetUrlOpener(nullptr);
    app::SetCaptureFileChooser(nullptr);
    app::SetClock(nullptr);
    sim.reset();
    unsetenv("ZORAZ_VIRTUAL_DEVICES");
}

bool ProgramTest::StartSim(const SimSettings& settings)
{
    sim = std::make_unique<RobotSimulator>(settings);
    // A failed start is recorded as a non-fatal failure with the simulator's reason. The false
    // result lets the caller stop the test with ASSERT_TRUE.
    if (!sim->Running()) {
        ADD_FAILURE() << "zoraz-sim did not start: " << sim->StartError();
        return false;
    }
    return true;
}

void ProgramTest::RegisterProduct(const std::string& videoServer)
{
    ASSERT_EQ(RegisterServer("Hubcore.so"), S_OK);
    ASSERT_EQ(RegisterServer("Linkwell.so"), S_OK);
    ASSERT_EQ(RegisterServer(videoServer), S_OK) << videoServer;
}

bool ProgramTest::StartProgram(bool splash)
{
    app::ControlWindow::Options options;
    options.splash = splash;
    window_ = std::make_unique<app::ControlWindow>(options);
    // After a failed create the window is kept but never shown. The boxes from that start stay
    // readable, and TearDown skips closing it.
    if (!window_->create())
        return false;
    window_->show();
    return true;
}

void ProgramTest::CloseProgram()
{
    if (window_)
        window_->close();
}

void ProgramTest::Click(int id)
{
    QAbstractButton* button = window_->control(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

bool ProgramTest::Pressed(int id)
{
    QAbstractButton* button = window_->control(id);
    return button != nullptr && button->isChecked();
}

void ProgramTest::AnswerQuestions(const std::string& text, std::vector<int> answers)
{
    answers_.push_back({text, std::move(answers)});
}

std::vector<std::string> ProgramTest::Texts() const
{
    std::vector<std::string> texts;
    for (const ShownBox& box : boxes)
        texts.push_back(box.text);
    return texts;
}

std::string ProgramTest::Told() const
{
    std::string all = "boxes shown:";
    for (const ShownBox& box : boxes)
        all += " [" + box.text + "]";
    if (sim)
        all += "\nthe simulator's printout:\n" + sim->Output();
    return all;
}

int ProgramTest::CountBoxes(const std::string& text) const
{
    return static_cast<int>(std::count_if(boxes.begin(), boxes.end(),
                                          [&](const ShownBox& b) { return b.text == text; }));
}

std::string ProgramTest::ProbeLog(REFCLSID clsid)
{
    ComPtr<IModule> module;
    // "(not loaded)" covers a missing window, a missing kernel, or a module the kernel does not
    // hold.
    if (!window_ || !window_->session().kernel || FAILED(window_->session().kernel->GetModule(clsid, module.Put())))
        return "(not loaded)";
    ComPtr<programtest::ITestProbe> probe;
    // "(no probe)" is returned when the loaded module does not offer the test probe interface.
    if (FAILED(module.As(&probe)))
        return "(no probe)";
    char* text = nullptr;
    probe->GetLog(&text);
    const std::string log = text != nullptr ? text : "";
    // The log comes back in task memory and is freed here. A null log reads as "".
    CoTaskMemFree(text);
    return log;
}

std::vector<std::string> ProgramTest::Commands() { return sim ? sim->LoggedBytes() : std::vector<std::string>{}; }

void ProgramTest::ClearCommands()
{
    if (sim)
        sim->ClearLog();
}

void ProgramTest::WithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& action)
{
    // The timer fires every 10 ms inside the nested event loop that the trigger's modal dialog
    // runs. The flag makes `action` run only once, even if another timeout is already queued.
    bool done = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        // The control window itself may be the active modal widget, and it is skipped.
        if (modal != nullptr && modal != window_.get()) {
            done = true;
            poll.stop();
            action(modal);
        }
    });
    poll.start();
    trigger();
    poll.stop();
    // The failure is non-fatal, so the test still continues when the trigger opened no dialog.
    EXPECT_TRUE(done) << "no modal dialog came up";
}

namespace {

std::string SavePicture(const QPixmap& picture, const std::string& name)
{
    const QString folder = QString::fromUtf8(ZORAZ_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::fromStdString(name) + ".png");
    EXPECT_FALSE(picture.isNull()) << name;
    // A null picture or a failed save is recorded without stopping the test, and the path is
    // returned either way.
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    return path.toStdString();
}

}  // namespace

std::string ProgramTest::Screenshot(QWidget* widget, const std::string& name)
{
    return SavePicture(widget->grab(), name);
}

std::string ProgramTest::Screenshot(const std::vector<QWidget*>& windows, const std::string& name)
{
    QRect area;
    for (QWidget* w : windows)
        area |= w->geometry();
    // The union of the windows' frames plus an 8 px margin on every side gives the picture's area.
    // For example, a 300×200 window at (0,0) with a 150×100 menu at (300,0) gives the area (-8,-8)
    // with a size of 466×216.
    area.adjust(-8, -8, 8, 8);
    QPixmap picture(area.size());
    picture.fill(QColor(96, 110, 124));
    QPainter painter(&picture);
    for (QWidget* w : windows) {
        // Windows lower in the list stand in front, like a menu over its window.
        const QRect at = w->geometry().translated(-area.topLeft());
        // A translucent shadow offset by 3 px is painted before each window, so it shows only at
        // the window's lower-right edges.
        painter.fillRect(at.translated(3, 3), QColor(0, 0, 0, 60));
        painter.drawPixmap(at.topLeft(), w->grab());
    }
    painter.end();
    return SavePicture(picture, name);
}

}  // namespace zoraz::test
