// VideoModule: the owner window: attaching the video window, keeping the picture's aspect
// ratio when the owner is resized, and showing the owner maximized.
#include <QWidget>

#include "SDK/AVModule/video_module.h"
#include "platform/media/window/video_widget.h"

namespace zoraz::video {
namespace {

// Sizes a window by its outer rectangle (borders and caption included).
void ResizeOuter(QWidget* window, int width, int height)
{
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    window->resize(std::max(1, width - frame.width()), std::max(1, height - frame.height()));
}

}  // namespace

HRESULT VideoModule::SetOwnerWindow(HWND owner)
{
    if (state_ != kStopped)
        return E_FAIL;
    owner_ = owner;
    if (GraphBuilt())
        AttachVideoWindow();
    return S_OK;
}

HRESULT VideoModule::AttachVideoWindow()
{
    HRESULT hr = videoWindow_->put_Owner(nullptr);
    if (!owner_)
        return hr;
    // The owner takes the picture's own size and goes to the bottom of the stack.
    ResizeOuter(owner_, nativeWidth_, nativeHeight_);
    owner_->lower();
    zoraz::media::UseVideoWidgets();  // the owner is a widget: the picture inside it is one too
    if (FAILED(hr = videoWindow_->put_Owner(owner_)))
        return hr;
    currentWidth_ = nativeWidth_;
    currentHeight_ = nativeHeight_;
    videoWindow_->SetWindowPosition(0, 0, owner_->width(), owner_->height());
    videoWindow_->put_Visible(TRUE);
    videoWindow_->put_MessageDrain(owner_);
    LONG style = 0;
    if (SUCCEEDED(videoWindow_->get_WindowStyle(&style)))
        videoWindow_->put_WindowStyle(style & WS_MAXIMIZE);
    return hr;
}

HRESULT VideoModule::OnOwnerMessage(UINT message, WPARAM, LPARAM)
{
    if (message != WM_SIZE || !videoWindow_ || !owner_ || nativeWidth_ <= 0)
        return S_OK;
    QSize outer = owner_->frameGeometry().size();
    LONG w = outer.width(), h = outer.height();
    double ratio = static_cast<double>(nativeHeight_) / nativeWidth_;
    bool changed = true;
    if (w != currentWidth_)
        h = static_cast<LONG>(w * ratio);
    else if (h != currentHeight_)
        w = static_cast<LONG>(h / ratio);
    else
        changed = false;
    currentWidth_ = w;
    currentHeight_ = h;
    if (changed) {
        ResizeOuter(owner_, w, h);
        // The picture fills the owner's client area, inside its borders.
        videoWindow_->SetWindowPosition(0, 0, owner_->width(), owner_->height());
    }
    return S_OK;
}

HRESULT VideoModule::SetMaximized(BOOL maximized)
{
    if (!GraphBuilt())
        return E_PENDING;
    if (owner_) {
        if (maximized)
            owner_->showMaximized();
        else
            owner_->showNormal();
    }
    return S_OK;
}

}  // namespace zoraz::video
