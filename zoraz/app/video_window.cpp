// The video window: Qt events turned into the window messages the video module acts on.
#include "zoraz/app/video_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include "zoraz/app/control_window.h"

namespace zoraz::app {
namespace {

constexpr WPARAM kSizeRestored = 0;
constexpr WPARAM kSizeMaximized = 2;

LPARAM PackWords(int low, int high)
{
    return static_cast<LPARAM>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}

constexpr const char* kTitle = "Video";

}  // namespace

QString RecordingTitle(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QChar zero('0');
    const QString time = hours > 0 ? QString("%1:%2:%3").arg(hours).arg(minutes, 2, 10, zero).arg(seconds % 60, 2, 10, zero)
                                   : QString("%1:%2").arg(minutes).arg(seconds % 60, 2, 10, zero);
    return QString::fromLatin1(kTitle) + QString::fromUtf8(" — recording ") + time;
}

VideoWindow::VideoWindow(ControlWindow* owner)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      owner_(owner)
{
    setWindowTitle(kTitle);
    recordingClock_.setInterval(1000);
    connect(&recordingClock_, &QTimer::timeout, this,
            [this] { setWindowTitle(RecordingTitle(recording_.elapsed() / 1000)); });
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setCursor(Qt::ArrowCursor);
    setMinimumSize(80, 60);
    move(0, 0);
    resize(320, 300);
}

void VideoWindow::recordingStarted()
{
    recording_.start();
    setWindowTitle(RecordingTitle(0));
    recordingClock_.start();
}

void VideoWindow::recordingStopped(const QString& savedTo)
{
    recordingClock_.stop();
    setWindowTitle(savedTo.isEmpty() ? QString::fromUtf8(kTitle)
                                     : QString::fromLatin1(kTitle) + QString::fromUtf8(" — saved to ") + savedTo);
}

void VideoWindow::rememberNormalGeometry()
{
    if (!isMaximized())
        normalGeometry_ = geometry();
}

void VideoWindow::restoreNormalGeometry()
{
    if (!normalGeometry_.isValid())
        return;
    if (isMaximized())
        showNormal();
    if (geometry() != normalGeometry_)
        setGeometry(normalGeometry_);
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
    // The frame's corner, title bar included, goes to the corner of the screen's free area, so
    // the title bar is on the screen to move the window by. move() places the frame; placing
    // the picture there would put the title bar above the screen.
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        const QPoint corner = screen() != nullptr ? screen()->availableGeometry().topLeft() : QPoint(0, 0);
        // Before the window is mapped its frame is not known yet; the frame position lets the
        // window manager put the frame, not the picture, at the corner.
        if (QWindow* window = windowHandle())
            window->setFramePosition(corner);
        else
            move(corner);
    }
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
