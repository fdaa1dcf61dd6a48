// The video window's widget: paints the latest frame scaled to its size.
#include "platform/media/window/video_widget.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/media/frame_slot.h"

namespace zoraz::media {
namespace {

class VideoWidget final : public QWidget {
public:
    explicit VideoWidget(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("VideoRendererWindow"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

    void SetFrame(const QImage& frame)
    {
        frame_ = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (frame_.isNull())
            painter.fillRect(rect(), Qt::black);
        else
            painter.drawImage(rect(), frame_);
    }

private:
    QImage frame_;
};

// The widget behind the renderer's surface. The owner destroys its children with it, so the
// widget may be gone at any call: each call checks, and SetOwner makes a new one.
class WidgetSurface final : public VideoSurface {
public:
    explicit WidgetSurface(HWND owner) : widget_(new VideoWidget(owner)) {}
    ~WidgetSurface() override { delete widget_.data(); }

    void SetOwner(HWND owner) override
    {
        if (widget_)
            widget_->setParent(owner);
        else
            widget_ = new VideoWidget(owner);
    }
    void SetGeometry(int left, int top, int width, int height) override
    {
        if (widget_)
            widget_->setGeometry(left, top, width, height);
    }
    void SetVisible(bool visible) override
    {
        if (widget_)
            widget_->setVisible(visible);
    }
    void SetInputTransparent(bool transparent) override
    {
        if (widget_)
            widget_->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    }
    void ShowFrame(const QImage& frame) override
    {
        if (widget_)
            widget_->SetFrame(frame);
    }

private:
    QPointer<VideoWidget> widget_;
};

std::unique_ptr<VideoSurface> MakeWidgetSurface(HWND owner) { return std::make_unique<WidgetSurface>(owner); }

}  // namespace

void UseVideoWidgets() { SetVideoSurfaceMaker(&MakeWidgetSurface); }

}  // namespace zoraz::media
