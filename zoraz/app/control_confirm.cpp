// Settings the robot must confirm: send once, then watch the status until it shows the new
// value, asking the user whether to keep waiting. Also the speaker and motor steps that
// surround mode and channel changes.
#include <QAbstractButton>
#include <QButtonGroup>

#include "zoraz/app/clock.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/wait_cursor.h"

namespace zoraz::app {

bool ControlWindow::confirmSetting(int rounds, bool (*confirmed)(const ZORAZ_STATUS&, LONG), LONG value,
                                   const char* question)
{
    const ZORAZ_STATUS& s = session_.status;
    for (;;) {
        {
            WaitCursor wait;
            session_.ReadStatus();
            for (int round = 0; round < rounds && !confirmed(s, value); ++round) {
                Wait(100);
                session_.ReadStatus();
            }
        }
        if (confirmed(s, value))
            return true;
        // Yes waits again; the setting itself is never sent twice.
        if (!askWait(question))
            return false;
    }
}

void ControlWindow::speakerOff(int pauseMs)
{
    if (!isPressed(kIdSpeak))
        return;
    session_.device->SetSpeaker(ZORAZ_SPEAKER_OFF);
    if (pauseMs > 0)
        Wait(pauseMs);
}

void ControlWindow::speakerBackOn()
{
    if (isPressed(kIdSpeak))
        session_.device->SetSpeaker(ZORAZ_SPEAKER_ON);
}

void ControlWindow::stopAllMotors()
{
    IZorazDevice* d = session_.device.Get();
    d->Move(0, ZORAZ_SPEED_STOP);
    d->MoveArm(0, ZORAZ_MOTOR_STOP);
    d->MoveArm(1, ZORAZ_MOTOR_STOP);
    d->SetHand(0, 0);
    d->SetHand(1, 0);
    d->SetLeftRightMotor(0, 0);
    d->SetForwardBackwardMotor(ZORAZ_MOTOR_STOP);
}

}  // namespace zoraz::app
