// The video window's widget and the frame hand-over.
#include "platform/media/video_widget.h"

#include <QPainter>

namespace media {

VideoWidget::VideoWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VideoRendererWindow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void VideoWidget::SetFrame(const QImage& frame)
{
    frame_ = frame;
    update();
}

void VideoWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (frame_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), frame_);
}

void DeliverFrame(const std::shared_ptr<FrameSlot>& slot, QImage frame)
{
    {
        std::lock_guard<std::mutex> guard(slot->lock);
        slot->latest = std::move(frame);
    }
    slot->frames++;
    // One hand-over at a time: a UI thread that falls behind sees only the newest frame.
    if (slot->pending.exchange(true) || slot->context == nullptr)
        return;
    QMetaObject::invokeMethod(
        slot->context,
        [slot] {
            slot->pending = false;
            QImage image;
            {
                std::lock_guard<std::mutex> guard(slot->lock);
                image = slot->latest;
            }
            if (slot->widget)
                slot->widget->SetFrame(image);
        },
        Qt::QueuedConnection);
}

}  // namespace media
