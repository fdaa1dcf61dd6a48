// The splash window: the splash picture and the status line.
#include "zoraz/app/splash_window.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "zoraz/app/pictures.h"

namespace zoraz::app {
namespace {

// The status rectangle over the picture's lower part; the text sits 3 pixels in.
const QRect kStatusBox(QPoint(34, 255), QPoint(460, 280));
const QRect kStatusText(QPoint(37, 258), QPoint(460, 280));

}  // namespace

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::ArrowCursor);
    setWindowTitle("Zoraz");
    const qreal scale = qMax<qreal>(1.0, qApp->devicePixelRatio());
    picture_ = DrawSplashPicture(scale);
    setFixedSize(kSplashWidth, kSplashHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::SetStatus(const QString& text)
{
    status_ = text;
    // A dismissed (hidden) splash draws nothing.
    if (isVisible()) {
        repaint();
        // Let the window system show the new line before start-up blocks again.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(QPoint(0, 0), picture_);
    if (status_.isEmpty())
        return;
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(kStatusBox.adjusted(0, 0, -1, -1));
    p.drawText(kStatusText, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, status_);
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    emit dismissRequested();
}

void SplashWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit dismissRequested();
}

}  // namespace zoraz::app
