// ControlWindow: the program's one main window. Creating it starts the components and brings
// the robot on line; it then polls the robot's status every 500 ms and hands its buttons, keys
// and the poll's status to the control panel, whose plans it carries out (robot calls, waits,
// questions, button states); on close it switches the robot off and releases everything.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QTimer>

#include "platform/com/guid.h"
#include "zoraz/app/control_table.h"
#include "zoraz/app/module_commands.h"
#include "zoraz/app/release.h"
#include "zoraz/app/robot_session.h"
#include "zoraz/panel/control_panel.h"

class QAbstractButton;
class QMenu;
class QAction;

namespace zoraz::app {

class ButtonPictures;
class HelpWindow;
class ScriptWindow;
class SplashWindow;
class VideoWindow;

// The words a control shows for `caption`, laid out for its button.
QString DisplayCaption(const panel::ControlEntry& c, const char* caption);

class ControlWindow final : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool splash = true;  // false with the "Embedding" or "Automation" switch
    };

    explicit ControlWindow(Options options);
    ~ControlWindow() override;

    // The start-up sequence: components, robot bring-up, status poll. False when the program
    // must end (a message has told the user why); the window is then not to be shown.
    bool create();

    // Runs the window until it closes, leaving the program's other windows usable.
    int exec() override;

    // Runs the command of a control, accelerator or menu item, as a click would (the control's
    // pressed state is whatever it is now). Ids from 5000 up are module commands.
    void onCommand(int id);

    // One expiry of the status poll.
    void pollStatus();

    // Opens the popup menu with its top-left corner at `globalPos`.
    void openPopupMenu(const QPoint& globalPos);
    // Where the ">>" button's menu opens: under the button, in screen coordinates.
    QPoint menuButtonCorner() const;

    // Shows the help pages in the help window (F1).
    void showHelp();

    // What the window shows and holds, for the video window and for tests.
    QAbstractButton* control(int id) const;
    QAbstractButton* control(panel::ControlId id) const { return control(panel::CommandOf(id)); }
    const panel::ControlPanel& panel() const { return panel_; }
    QMenu* popupMenu() const { return popup_.get(); }
    QAction* menuAction(int id) const;
    ScriptWindow* scriptWindow() const { return scriptWindow_.get(); }
    HelpWindow* helpWindow() const { return helpWindow_.get(); }
    VideoWindow* videoWindow() const { return videoWindow_.get(); }
    const RobotSession& session() const { return session_; }
    QString splashStatus() const;
    bool robotOn() const { return panel_.RobotOn(); }
    bool lostLinkNotice() const { return panel_.LostLinkNotice(); }
    bool videoOn() const { return panel_.VideoOn(); }
    bool captureRunning() const { return captureRunning_; }
    bool scriptVisible() const { return scriptVisible_; }
    LONG currentWalk() const { return panel_.CurrentWalk(); }
    bool pollActive() const { return pollTimer_.isActive(); }
    const std::vector<CLSID>& loadedModules() const { return loadedModules_; }
    const ModuleCommandTable& moduleCommands() const { return moduleCommands_; }

    // The video window's left click: maximizes or restores the picture.
    void toggleVideoMaximized();
    // The video window was closed by the user: the same as "Video Off".
    void videoWindowClosed();
    // The script window was closed by the user: its menu item loses its check mark.
    void scriptWindowClosed();

signals:
    // A status poll has finished (for watchers such as the start-up benchmark).
    void statusPolled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Start-up and shutdown (control_startup.cpp).
    bool loadComponents();
    bool bringUp();
    void shutdown();
    void releaseComponents();
    void setSplashStatus(const char* text);
    void closeSplash();
    void dismissSplash();
    QWidget* boxOwner();
    int tell(const std::string& text);
    bool askWait(const std::string& question);

    // Widgets (control_layout.cpp).
    void buildControls();
    void enableToolTips();
    void installAccelerators();

    // Where the window stands between runs (control_position.cpp).
    void restorePosition();
    void savePosition();

    // Dialog initialisation (control_status.cpp).
    void initDialog();

    // A click on control `id` (control_handlers.cpp): the panel learns the flip, then the
    // command runs.
    void onClick(int id);
    void showVideo(bool on, bool preview);

    // Carrying out the panel's plans (control_plan.cpp).
    void run(const panel::Plan& plan);
    void showButton(const panel::ButtonChange& change);
    bool confirmSetting(const panel::Confirmation& confirmation);

    // Popup menu (control_menu.cpp).
    void buildPopupMenu();
    void onMenuCommand(int id);
    void toggleScriptWindow();
    void configure();
    void toggleCapture();
    // The video module's capture file ("" when none is set), and asking the user for one.
    static constexpr int kCapturePathBytes = 260;
    std::string captureFile() const;
    bool haveCaptureFile() const;
    bool askCaptureFile();
    void showAbout();
    void selectModules();
    void rebuildModuleMenus();
    // Start-up: loads the modules of the remembered selection (control_modules.cpp). True when
    // there was one, so the module submenus are to be built.
    bool loadRememberedModules();
    void runModuleCommand(int id);

    void turnVideoOn();
    void turnVideoOff();

    Options options_;
    RobotSession session_;
    panel::ControlPanel panel_{BuiltRelease().enabling, BuiltRelease().enableAfterModeButton};
    std::map<int, QAbstractButton*> controls_;

    int nextModuleCommandId_ = kFirstModuleCommand;
    ModuleCommandTable moduleCommands_;
    bool maximized_ = false;
    bool scriptVisible_ = false;
    std::unique_ptr<ScriptWindow> scriptWindow_;
    std::unique_ptr<HelpWindow> helpWindow_;
    bool captureRunning_ = false;
    std::unique_ptr<QMenu> popup_;
    qsizetype builtInMenuItems_ = 0;  // the popup's own items; module submenus follow them
    std::unique_ptr<VideoWindow> videoWindow_;
    std::unique_ptr<ButtonPictures> pictures_;
    std::vector<CLSID> loadedModules_;

    std::unique_ptr<SplashWindow> splash_;
    QTimer pollTimer_;  // timer 1: the status poll
    bool started_ = false;
    bool closed_ = false;
    bool positioned_ = false;  // the remembered place was tried at the first show
};

}  // namespace zoraz::app
