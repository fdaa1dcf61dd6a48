// Carrying out the control panel's plans: robot calls on the robot's link, the blocking waits
// and status reads, the questions of the confirmed settings, and the button states to show.
#include <variant>

#include <QAbstractButton>

#include "zoraz/app/clock.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/pictures.h"
#include "zoraz/app/wait_cursor.h"

namespace zoraz::app {

// Carries out the plan's steps in order, each dispatched by std::visit to the lambda for its type.
// Every lambda returns whether to go on, and only Check can return false. So in a plan of Send,
// Wait, Check, Show whose Check fails, the Show never happens.
void ControlWindow::run(const panel::Plan& plan)
{
    namespace step = panel::step;
    for (const panel::Step& s : plan) {
        const bool goOn = std::visit(
            panel::Overloaded{
                [&](const step::Send& send) {
                    // Results are not looked at: the robot's status tells what took.
                    if (session_.device)
                        panel::SendTo(*session_.device, send.command);
                    return true;
                },
                [](const step::Wait& wait) {
                    Wait(wait.milliseconds);
                    return true;
                },
                [&](const step::ReadStatus&) {
                    session_.ReadStatus();
                    return true;
                },
                [&](const step::Confirm& confirm) {
                    // What confirmSetting returns is not looked at, so a setting the user gave up
                    // on still lets the rest of the plan run.
                    confirmSetting(confirm.confirmation);
                    return true;
                },
                [&](const step::Check& check) { return panel_.Reach(check.checkpoint, session_.status); },
                [&](const step::Show& show) {
                    for (const panel::ButtonChange& change : show.changes)
                        showButton(change);
                    return true;
                },
                [&](const step::Tell& tell) {
                    this->tell(tell.text);
                    return true;
                },
                [&](const step::PollTimer& timer) {
                    if (timer.running)
                        pollTimer_.start();
                    else
                        pollTimer_.stop();
                    return true;
                },
                [&](const step::Video& video) {
                    showVideo(video.on, video.preview);
                    return true;
                },
                [&](const step::OpenMenu&) {
                    openPopupMenu(menuButtonCorner());
                    return true;
                },
            },
            s);
        // A Check whose checkpoint the panel does not reach ends the plan here, and every later
        // step is skipped.
        if (!goOn)
            return;
    }
}

// Controls with no widget are skipped. Picture buttons get an icon and keep their text, while all
// other buttons get their caption. Enabled and checked states are set on both kinds.
void ControlWindow::showButton(const panel::ButtonChange& change)
{
    QAbstractButton* button = control(change.id);
    if (button == nullptr)
        return;
    const panel::ControlEntry& c = panel::ControlOf(change.id);
    button->setEnabled(change.state.enabled);
    button->setChecked(change.state.checked);
    const int picture = PictureOf(change.id);
    // PictureOf gives -1 for a control without a picture, for example Fast, which is then given
    // its caption as text.
    if (picture >= 0) {
        // Without loaded pictures, a picture button keeps the icon it already had.
        if (pictures_)
            button->setIcon(pictures_->Get(picture, change.state.lit));
    } else {
        button->setText(DisplayCaption(c, change.state.caption));
    }
}

// Returns true once the status shows the setting, or false when the user answers No to waiting
// again.
bool ControlWindow::confirmSetting(const panel::Confirmation& confirmation)
{
    // This is a reference to the session's status, so each ReadStatus below updates what Confirmed
    // sees.
    const ZORAZ_STATUS& s = session_.status;
    for (;;) {
        {
            WaitCursor wait;
            session_.ReadStatus();
            // There is one read before the loop and up to `rounds` more, each after a
            // kConfirmRoundMs wait. With rounds 100, that is at most 101 reads before the question
            // is asked.
            for (int round = 0; round < confirmation.rounds && !panel::Confirmed(confirmation, s); ++round) {
                Wait(panel::kConfirmRoundMs);
                session_.ReadStatus();
            }
        }
        if (panel::Confirmed(confirmation, s))
            return true;
        // Yes waits again; the setting itself is never sent twice.
        if (!askWait(confirmation.question))
            return false;
    }
}

}  // namespace zoraz::app
