// ControlWindow's life: the start-up sequence (components, robot bring-up, status poll), the
// shutdown sequence, and the window events that belong to neither the handlers nor the menu.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "framework/ui/message_box.h"
#include "interfaces/ids.h"
#include "platform/com/runtime.h"
#include "zoraz/app/app_info.h"
#include "zoraz/app/clock.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/help_window.h"
#include "zoraz/app/pictures.h"
#include "zoraz/app/release.h"
#include "zoraz/app/script_window.h"
#include "zoraz/app/splash_window.h"
#include "zoraz/app/video_window.h"
#include "zoraz/app/wait_cursor.h"

namespace zoraz::app {
namespace {

constexpr int kPollPeriodMs = 500;
constexpr const char* kNotYetAvailable = "Zoraz Not Yet Available !!!\r\nWait?";

}  // namespace

ControlWindow::ControlWindow(Options options) : QDialog(nullptr), options_(options)
{
    setWindowTitle("Control");
    setWindowIcon(ProgramIcon());
    pollTimer_.setInterval(kPollPeriodMs);
    connect(&pollTimer_, &QTimer::timeout, this, &ControlWindow::pollStatus);
}

ControlWindow::~ControlWindow()
{
    // A start-up that failed ends the program without the shutdown steps, but the modules it
    // loaded still get their Terminate, so they close the robot's link and keep their settings.
    if (!closed_) {
        pollTimer_.stop();
        scriptWindow_.reset();
        moduleCommands_.clear();
        releaseComponents();
    }
}

void ControlWindow::setSplashStatus(const char* text)
{
    if (splash_)
        splash_->SetStatus(QString::fromUtf8(text));
}

QString ControlWindow::splashStatus() const { return splash_ ? splash_->Status() : QString(); }

void ControlWindow::closeSplash()
{
    if (!splash_)
        return;
    splash_->hide();
    splash_.reset();
    update();
}

void ControlWindow::dismissSplash()
{
    // A key or click on the splash takes it away. It is only hidden until start-up ends: a
    // question may be showing over it, and start-up still draws its lines.
    if (splash_)
        splash_->hide();
    update();
}

QWidget* ControlWindow::boxOwner()
{
    // During start-up the questions stand over the splash window, which stays on top.
    if (splash_ && splash_->isVisible())
        return splash_.get();
    return this;
}

int ControlWindow::tell(const std::string& text)
{
    NormalCursor pointer;
    return zoraz::MessageBox(boxOwner(), text, kProgramName, zoraz::MB_OK | zoraz::MB_ICONWARNING);
}

bool ControlWindow::askWait(const std::string& question)
{
    NormalCursor pointer;
    return zoraz::MessageBox(boxOwner(), question, kProgramName,
                             zoraz::MB_YESNO | zoraz::MB_ICONQUESTION | zoraz::MB_SYSTEMMODAL) == zoraz::IDYES;
}

bool ControlWindow::create()
{
    if (started_)
        return false;
    started_ = true;

    if (options_.splash && !splash_) {
        splash_ = std::make_unique<SplashWindow>();
        connect(splash_.get(), &SplashWindow::dismissRequested, this, &ControlWindow::dismissSplash);
        splash_->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    pictures_ = std::make_unique<ButtonPictures>();
    buildControls();
    installAccelerators();

    if (!loadComponents()) {
        closeSplash();
        return false;
    }
    const bool remembered = loadRememberedModules();

    setSplashStatus("Initializing Zoraz");
    if (session_.video)
        videoWindow_ = std::make_unique<VideoWindow>(this);
    else if (QAbstractButton* videoOn = control(panel::CommandOf(panel::ControlId::VideoOn)))
        videoOn->setEnabled(false);
    scriptWindow_ = std::make_unique<ScriptWindow>(this, session_);
    buildPopupMenu();
    if (remembered)
        rebuildModuleMenus();

    captureRunning_ = false;
    scriptVisible_ = false;
    maximized_ = false;

    bool up = false;
    {
        WaitCursor wait;
        up = bringUp();
    }
    if (!up) {
        closeSplash();
        return false;
    }

    closeSplash();
    enableToolTips();
    pollTimer_.start(kPollPeriodMs);
    initDialog();
    return true;
}

bool ControlWindow::loadComponents()
{
    setSplashStatus("Loading Kernel");
    if (FAILED(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel,
                                session_.kernel.PutVoid()))) {
        session_.kernel = nullptr;
        tell("Cannot initialize robot. You may need to run setup again");
        return false;
    }

    const Release& release = BuiltRelease();
    setSplashStatus("Loading Control Module");
    if (FAILED(session_.kernel->AddModule(CLSID_Control))) {
        tell(release.controlModuleMissing);
        return false;
    }
    if (FAILED(session_.kernel->FindModuleInterface(IID_IZorazDevice, session_.device.PutVoid()))) {
        session_.device = nullptr;
        tell("Cannot initialize control module.");
        return false;
    }

    // A release with an optional video module tells the failure and goes on without a
    // picture; otherwise the failure ends the start-up.
    setSplashStatus("Loading Video Module");
    if (FAILED(session_.kernel->AddModule(CLSID_ZorazVideo))) {
        tell("Cannot load video module");
        return release.videoOptional;
    }
    if (FAILED(session_.kernel->FindModuleInterface(IID_IZorazVideo, session_.video.PutVoid()))) {
        session_.video = nullptr;
        tell(release.videoInterfaceMissing);
        return release.videoOptional;
    }
    return true;
}

bool ControlWindow::bringUp()
{
    IZorazDevice* device = session_.device.Get();
    ZORAZ_STATUS& status = session_.status;

    device->SetPower(1);
    session_.ReadStatus();

    // Initialising: keep the power request coming until the robot reports something else.
    int retries = 0;
    while (status.mode == ZORAZ_MODE_INITIALIZING) {
        device->SetPower(1);
        Wait(300);
        for (int round = 0; round < 100 && status.mode == ZORAZ_MODE_INITIALIZING; ++round) {
            Wait(100);
            session_.ReadStatus();
        }
        if (status.mode != ZORAZ_MODE_INITIALIZING)
            break;
        ++retries;
        setSplashStatus(("Initializing Zoraz. Retry " + std::to_string(retries)).c_str());
        if (!askWait(kNotYetAvailable)) {
            device->SetPower(0);
            return false;
        }
    }

    // Nobody answering: wait for the robot to come on line.
    while (status.mode == ZORAZ_MODE_NONE) {
        for (int round = 0; round < 150 && status.mode == ZORAZ_MODE_NONE; ++round) {
            Wait(100);
            session_.ReadStatus();
        }
        if (status.mode != ZORAZ_MODE_NONE)
            break;
        if (!askWait(kNotYetAvailable)) {
            device->SetPower(0);
            return false;
        }
    }
    return true;
}

void ControlWindow::shutdown()
{
    pollTimer_.stop();
    scriptWindow_.reset();
    moduleCommands_.clear();
    if (session_.kernel && session_.device) {
        session_.device->SetSpeaker(ZORAZ_SPEAKER_OFF);
        Wait(100);
        session_.device->SetPower(0);
        Wait(300);
    }
    releaseComponents();
    pictures_.reset();
    popup_.reset();
    videoWindow_.reset();
    closed_ = true;
}

void ControlWindow::releaseComponents()
{
    session_.device = nullptr;
    session_.video = nullptr;
    if (!session_.kernel)
        return;
    for (const CLSID& clsid : loadedModules_)
        session_.kernel->RemoveModule(clsid);

    // The list only holds what the last "Select Modules" saw. Every module still loaded (the
    // robot link and the video module at least) is removed too, so each one's Terminate runs
    // and writes its settings. Last loaded first: later modules may lean on earlier ones.
    std::vector<CLSID> remaining;
    ComPtr<IEnumModules> modules;
    if (SUCCEEDED(session_.kernel->EnumModules(modules.Put())) && modules) {
        ModuleRecord record{};
        ULONG fetched = 0;
        while (modules->Next(1, &record, &fetched) == S_OK && fetched == 1) {
            ComPtr<IModule> module = ComPtr<IModule>::Adopt(record.module);
            CLSID clsid{};
            if (module && SUCCEEDED(module->GetClassID(&clsid)))
                remaining.push_back(clsid);
        }
    }
    modules = nullptr;
    for (auto it = remaining.rbegin(); it != remaining.rend(); ++it)
        session_.kernel->RemoveModule(*it);
    loadedModules_.clear();
    session_.kernel = nullptr;
}

int ControlWindow::exec()
{
    // The window runs modally for the life of the program, yet the video window and the
    // windows of modules, which have no owner, must stay usable beside it: modal to no other
    // window rather than to the whole application.
    setWindowModality(Qt::WindowModal);
    return QDialog::exec();
}

void ControlWindow::closeEvent(QCloseEvent* event)
{
    if (!closed_ && started_)
        shutdown();
    QDialog::closeEvent(event);
}

void ControlWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys the accelerators did not take belong to the focused control alone: no Escape that
    // closes the window, no Enter that presses a default button.
    event->ignore();
}

bool ControlWindow::focusNextPrevChild(bool)
{
    return false;
}

void ControlWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        openPopupMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

}  // namespace zoraz::app
