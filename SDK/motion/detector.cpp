// The frame callback's and the worker's steps.
#include "SDK/motion/detector.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace zoraz::motion {
namespace {

std::unique_ptr<uint8_t[]> Allocate(size_t size)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[std::max<size_t>(size, 1)]());
}

// Counts `counter` down by one unless it is already at 0 or below; true when it did.
bool CountDown(std::atomic<int32_t>& counter)
{
    int32_t value = counter.load();
    while (value > 0) {
        if (counter.compare_exchange_weak(value, value - 1))
            return true;
    }
    return false;
}

}  // namespace

bool Detector::Prepare(const FrameGeometry& geometry)
{
    geometry_ = geometry;
    frameSize_ = geometry.FrameSize();
    reference_ = Allocate(frameSize_);
    current_ = Allocate(frameSize_);
    masks_[0] = Allocate(frameSize_);
    masks_[1] = Allocate(frameSize_);
    if (!reference_ || !current_ || !masks_[0] || !masks_[1] || !analyser_.Prepare(geometry))
        return false;
    shownMask_.store(masks_[0].get());
    haveReference_ = false;
    consecutive_ = 0;
    return true;
}

void Detector::SetRunning(bool on)
{
    if (on)
        skipCountdown_.store(settings.skip.load());
    running_.store(on ? 1 : 0);
}

void Detector::Overlay(uint8_t* data, size_t size) const
{
    OrMask(data, shownMask_.load(), size);
}

void Detector::OnSample(uint8_t* data, size_t size)
{
    if (!running_.load() || data == nullptr || frameSize_ == 0)
        return;
    // A sample shorter than the frame is read and marked only as far as it goes.
    const size_t bytes = std::min(size, frameSize_);

    if (framesToSave_.load() > 0) {
        host_->SaveFrame(data, bytes);  // as captured, without the overlay
        CountDown(framesToSave_);
        return;
    }
    if (CountDown(skipCountdown_)) {
        Overlay(data, bytes);
        return;
    }
    bool free = false;
    if (!token_.compare_exchange_strong(free, true))
        return;  // the worker is still busy: this frame passes untouched
    std::memcpy(current_.get(), data, bytes);
    // Both before the worker may run: a trigger's Wait must never be overwritten by Skip, and
    // the frame shows the mask of the analysis before its own.
    skipCountdown_.store(settings.skip.load());
    Overlay(data, bytes);
    host_->FrameReady();
}

void Detector::AnalyseHandedFrame()
{
    if (settings.changed.load() != 0) {
        copies_.threshold = static_cast<uint32_t>(settings.threshold.load());
        copies_.blobs = settings.blobs.load();
        copies_.wait = settings.wait.load();
        copies_.saveImage = settings.saveImage.load() != 0;
        copies_.saveFrames = settings.saveFrames.load();
        copies_.triggerFrames = static_cast<uint32_t>(settings.triggerFrames.load());
    }
    if (!haveReference_) {
        // The very first frame only becomes the reference.
        haveReference_ = true;
        std::swap(reference_, current_);
        token_.store(false);
        return;
    }
    uint8_t* back = shownMask_.load() == masks_[0].get() ? masks_[1].get() : masks_[0].get();
    uint32_t blobs = analyser_.Analyse(current_.get(), reference_.get(), back, copies_.threshold);
    lastBlobs_ = blobs;
    Decide(blobs, back);
    shownMask_.store(back);
    // The analysed frame is the next reference.
    std::swap(reference_, current_);
    token_.store(false);
}

void Detector::Decide(uint32_t blobs, uint8_t* mask)
{
    if (static_cast<int64_t>(blobs) >= copies_.blobs) {
        // TriggerFrames is compared unsigned: 0 triggers at the first motion frame, as 1 does.
        if (++consecutive_ >= copies_.triggerFrames) {
            if (!Calibrating()) {
                host_->Triggered();
                skipCountdown_.store(copies_.wait);
                if (copies_.saveImage) {
                    // The triggering frame goes first, then the callback saves the ones after it.
                    host_->SaveFrame(current_.get(), frameSize_);
                    framesToSave_.store(copies_.saveFrames);
                }
            }
            consecutive_ = 0;
        }
        return;
    }
    consecutive_ = 0;
    if (Calibrating() && geometry_.PixelVariant())
        std::memset(mask, 0, frameSize_);
}

}  // namespace zoraz::motion
