// The video window: Qt events turned into the window messages the video module acts on.
#include "zoraz/app/video_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

#include "zoraz/app/control_window.h"

namespace zoraz::app {
namespace {

constexpr WPARAM kSizeRestored = 0;
constexpr WPARAM kSizeMaximized = 2;

LPARAM PackWords(int low, int high)
{
    return static_cast<LPARAM>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}

}  // namespace

VideoWindow::VideoWindow(ControlWindow* owner)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      owner_(owner)
{
    setWindowTitle("Video");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setCursor(Qt::ArrowCursor);
    setMinimumSize(80, 60);
    move(0, 0);
    resize(320, 300);
}

void VideoWindow::forward(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (owner_ == nullptr)
        return;
    if (IZorazVideo* video = owner_->session().video.Get())
        video->OnOwnerMessage(message, wParam, lParam);
}

void VideoWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (owner_ != nullptr)
            owner_->toggleVideoMaximized();
        return;
    }
    QWidget::mousePressEvent(event);
}

void VideoWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        forward(WM_LBUTTONUP, 0, PackWords(event->position().toPoint().x(), event->position().toPoint().y()));
    QWidget::mouseReleaseEvent(event);
}

void VideoWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click is a message of its own, not another press.
    if (event->button() == Qt::LeftButton)
        forward(WM_LBUTTONDBLCLK, 0, PackWords(event->position().toPoint().x(), event->position().toPoint().y()));
}

void VideoWindow::mouseMoveEvent(QMouseEvent* event)
{
    forward(WM_MOUSEMOVE, 0, PackWords(event->position().toPoint().x(), event->position().toPoint().y()));
    QWidget::mouseMoveEvent(event);
}

void VideoWindow::resizeEvent(QResizeEvent* event)
{
    forward(WM_SIZE, isMaximized() ? kSizeMaximized : kSizeRestored,
            PackWords(event->size().width(), event->size().height()));
    QWidget::resizeEvent(event);
}

void VideoWindow::moveEvent(QMoveEvent* event)
{
    forward(WM_MOVE, 0, PackWords(event->pos().x(), event->pos().y()));
    QWidget::moveEvent(event);
}

void VideoWindow::showEvent(QShowEvent* event)
{
    forward(WM_SHOWWINDOW, 1, 0);
    QWidget::showEvent(event);
}

void VideoWindow::hideEvent(QHideEvent* event)
{
    forward(WM_SHOWWINDOW, 0, 0);
    QWidget::hideEvent(event);
}

void VideoWindow::keyPressEvent(QKeyEvent* event)
{
    forward(WM_KEYDOWN, static_cast<WPARAM>(event->key()), 0);
    QWidget::keyPressEvent(event);
}

void VideoWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window is taken as "Video Off": a hidden window must not keep the camera and
    // the robot's transmitter running with the button still reading "Video Off".
    event->ignore();
    if (owner_ != nullptr)
        owner_->videoWindowClosed();
    hide();
}

}  // namespace zoraz::app
