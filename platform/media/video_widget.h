// Internal: the video window's widget and the hand-over of frames from the renderer's
// streaming thread to the user-interface thread.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

namespace media {

class VideoWidget;

// Latest frame from the renderer; the streaming thread writes, the UI thread reads.
struct FrameSlot {
    std::mutex lock;
    QImage latest;
    std::atomic<bool> pending{false};
    std::atomic<bool> shown{false};  // a window wants the frames; without one they are only counted
    std::atomic<unsigned long long> frames{0};
    QPointer<VideoWidget> widget;  // UI thread only
    QObject* context = nullptr;    // lives on the UI thread; receives the queued hand-overs
};

// Paints the latest frame scaled to its size.
class VideoWidget final : public QWidget {
public:
    explicit VideoWidget(QWidget* parent);
    void SetFrame(const QImage& frame);
    const QImage& Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

// Called on the streaming thread with a frame in BGRx; copies it and asks the UI thread to show it.
void DeliverFrame(const std::shared_ptr<FrameSlot>& slot, QImage frame);

}  // namespace media
