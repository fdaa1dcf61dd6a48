// VideoWindow: the "Video" window the video module shows its live picture in. A left click
// maximizes or restores it; every other event goes to the video module as a window message.
// While a capture runs its title counts the recording's time; afterwards it says where the
// recording was saved.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "platform/com/types.h"

namespace zoraz::app {

class ControlWindow;

// The title while recording: "Video — recording 0:13" (hours shown past the first).
QString RecordingTitle(qint64 seconds);

class VideoWindow final : public QWidget {
    Q_OBJECT
public:
    explicit VideoWindow(ControlWindow* owner);

    // A capture has started: the title counts its time from now.
    void recordingStarted();
    // The capture has ended; `savedTo` is its file, or empty when it was not saved.
    void recordingStopped(const QString& savedTo);

    // The size and place before a click maximized the window, and putting them back.
    void rememberNormalGeometry();
    void restoreNormalGeometry();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void forward(UINT message, WPARAM wParam, LPARAM lParam);

    ControlWindow* owner_;  // the window that created this one
    QRect normalGeometry_;
    bool placed_ = false;  // put at the screen's corner at the first show
    QElapsedTimer recording_;
    QTimer recordingClock_;  // refreshes the title while recording
};

}  // namespace zoraz::app
