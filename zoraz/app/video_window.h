// VideoWindow: the "Video" window the video module shows its live picture in. A left click
// maximizes or restores it; every other event goes to the video module as a window message.
#pragma once

#include <QWidget>

#include "platform/com/types.h"

namespace zoraz::app {

class ControlWindow;

class VideoWindow final : public QWidget {
    Q_OBJECT
public:
    explicit VideoWindow(ControlWindow* owner);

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
};

}  // namespace zoraz::app
