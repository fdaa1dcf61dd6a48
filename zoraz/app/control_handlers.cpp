// Command dispatch of the control window: control commands go to the panel, the rest to the
// popup menu and the modules; and the video window the panel's video steps show and hide.
#include <QAbstractButton>
#include <QMenu>

#include "zoraz/app/control_window.h"
#include "zoraz/app/video_window.h"

namespace zoraz::app {

void ControlWindow::onCommand(int id)
{
    if (id >= kFirstModuleCommand) {
        runModuleCommand(id);
        return;
    }
    if (const panel::ControlEntry* c = panel::FindControl(id)) {
        // Without a video module "Video On" has nothing to turn on, by click or by key.
        if (c->id == panel::ControlId::VideoOn && !session_.video)
            return;
        if (session_.device)
            run(panel_.Command(c->id, session_.status));
        return;
    }
    onMenuCommand(id);
}

void ControlWindow::onClick(int id)
{
    // The widget has flipped itself; the panel follows before the command runs.
    if (const panel::ControlEntry* c = panel::FindControl(id))
        panel_.Flip(c->id);
    onCommand(id);
}

QAbstractButton* ControlWindow::control(int id) const
{
    const auto it = controls_.find(id);
    return it != controls_.end() ? it->second : nullptr;
}

void ControlWindow::showVideo(bool on, bool preview)
{
    if (!videoWindow_)
        return;
    if (on) {
        videoWindow_->show();
        if (session_.video && preview) {
            session_.video->SetOwnerWindow(videoWindow_.get());
            session_.video->StartPreview();
        }
        // The video module sends its owner to the bottom of the stack when it attaches the
        // picture; the window the button says is on must be seen.
        videoWindow_->raise();
        return;
    }
    videoWindow_->hide();
    if (session_.video && preview)
        session_.video->StopPreview();
}

void ControlWindow::turnVideoOn() { run(panel_.TurnVideoOn()); }

void ControlWindow::turnVideoOff() { run(panel_.TurnVideoOff()); }

void ControlWindow::videoWindowClosed()
{
    if (panel_.VideoOn() && session_.device)
        turnVideoOff();
}

void ControlWindow::toggleVideoMaximized()
{
    if (!session_.video || !videoWindow_)
        return;
    // The flag follows what the user sees: the title bar's button (or a video turned off and on
    // while maximized) may have maximized the window without a click.
    if (videoWindow_->isMaximized())
        maximized_ = true;
    maximized_ = !maximized_;
    if (maximized_)
        videoWindow_->rememberNormalGeometry();
    session_.video->SetMaximized(maximized_ ? TRUE : FALSE);
    // A window manager drops the maximized state when the picture's shape is forced on the
    // enlarged window; the click still brings back the size it had before.
    if (!maximized_)
        videoWindow_->restoreNormalGeometry();
}

}  // namespace zoraz::app
