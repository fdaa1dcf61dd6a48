// Internal: the hand-over of frames from the video renderer's streaming thread to the user-
// interface thread, and the surface that shows them there. Nothing here needs Qt Widgets: the
// surface is made by the video window library (platform/media/window) once a program with
// windows asks for it.
#pragma once

#include <QImage>
#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/com/types.h"

namespace zoraz::media {

// The picture inside the owner window. Made, used and destroyed on the user-interface thread.
class VideoSurface {
public:
    virtual ~VideoSurface() = default;
    // Moves the picture into `owner` (never null); a picture its old owner destroyed comes back.
    virtual void SetOwner(HWND owner) = 0;
    virtual void SetGeometry(int left, int top, int width, int height) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Mouse and keyboard input passes through the picture to the owner.
    virtual void SetInputTransparent(bool transparent) = 0;
    virtual void ShowFrame(const QImage& frame) = 0;
};

// Makes a picture inside `owner` (never null).
using VideoSurfaceMaker = std::unique_ptr<VideoSurface> (*)(HWND owner);

// Installed by the video window library; until then a renderer given an owner answers E_FAIL
// and its frames are only counted.
void SetVideoSurfaceMaker(VideoSurfaceMaker maker);

// Latest frame from the renderer; the streaming thread writes, the UI thread reads.
struct FrameSlot {
    std::mutex lock;
    QImage latest;
    std::atomic<bool> pending{false};
    std::atomic<bool> shown{false};  // a window wants the frames; without one they are only counted
    std::atomic<unsigned long long> frames{0};
    std::unique_ptr<VideoSurface> surface;  // UI thread only
    QObject* context = nullptr;             // lives on the UI thread; receives the queued hand-overs
};

// Called on the streaming thread with a frame in BGRx; copies it and asks the UI thread to show it.
void DeliverFrame(const std::shared_ptr<FrameSlot>& slot, QImage frame);

}  // namespace zoraz::media
