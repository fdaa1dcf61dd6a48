// SplashWindow: the borderless picture shown while the program starts, with one status line
// drawn over its lower part. A key or mouse press on it dismisses it.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace zoraz::app {

class SplashWindow final : public QWidget {
    Q_OBJECT
public:
    SplashWindow();

    // Draws `text` in the status rectangle at once: start-up blocks the event loop, so the
    // line is painted here rather than at the next paint event.
    void SetStatus(const QString& text);
    const QString& Status() const { return status_; }

signals:
    // A key or mouse press asked the splash to go; the owner destroys it.
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QString status_;
};

}  // namespace zoraz::app
