// Detector: what the frame tap's callback and the worker do with each frame, without the
// threads themselves. The module runs OnSample on the streaming thread and AnalyseHandedFrame
// on its worker whenever the host is told a frame is ready; tests call both directly.
//
// Everything the three threads share is a single 32-bit atomic word (settings, switches and
// counters) or is handed over with the one-slot token: the current buffer belongs to the
// callback while the token is free and to the worker from the moment the callback takes it
// until the worker gives it back. The overlay mask is kept twice: the worker writes one while
// the callback ORs the other into the preview, and the two change places when an analysis is
// done, so the preview never shows a half-written mask.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "SDK/motion/frame_analysis.h"

namespace zoraz::motion {

// The detector's settings as the worker sees them; the apartment writes them.
struct SharedSettings {
    std::atomic<int32_t> threshold{15};
    std::atomic<int32_t> blobs{5000};
    std::atomic<int32_t> skip{15};
    std::atomic<int32_t> wait{15};
    std::atomic<int32_t> triggerFrames{1};
    std::atomic<int32_t> saveImage{0};
    std::atomic<int32_t> saveFrames{1};
    std::atomic<int32_t> spaceLimit{10};
    // Raised by every setter (and up from the start); the worker refreshes its copies while it
    // is up.
    std::atomic<uint32_t> changed{1};
};

// What the detector needs from the module around it.
class DetectorHost {
public:
    // Streaming thread: a frame was handed over; run AnalyseHandedFrame on the worker.
    virtual void FrameReady() = 0;
    // Worker or streaming thread: save these frame bytes (a copy must be taken before returning).
    virtual void SaveFrame(const uint8_t* bytes, size_t size) = 0;
    // Worker: the detector triggered outside calibration; "Motion.Detect" is due.
    virtual void Triggered() = 0;

protected:
    ~DetectorHost() = default;
};

class Detector {
public:
    explicit Detector(DetectorHost* host) : host_(host) {}

    // Allocates the buffers for `geometry`, the mask zero-filled; false when out of memory.
    bool Prepare(const FrameGeometry& geometry);
    const FrameGeometry& Geometry() const { return geometry_; }

    SharedSettings settings;

    // --- apartment -----------------------------------------------------------------------
    // Starting makes the next Skip frames pass unanalysed.
    void SetRunning(bool on);
    bool Running() const { return running_.load() != 0; }
    void ToggleCalibrating() { calibrating_.fetch_xor(1); }
    bool Calibrating() const { return calibrating_.load() != 0; }

    // --- streaming thread ----------------------------------------------------------------
    // One preview frame of `size` bytes, changed in place (the overlay). Reads and writes at
    // most the smaller of the sample and the frame.
    void OnSample(uint8_t* data, size_t size);

    // --- worker --------------------------------------------------------------------------
    // Analyses the frame the callback handed over, decides, and gives the token back.
    void AnalyseHandedFrame();

    // --- observation (tests) -------------------------------------------------------------
    int32_t SkipCountdown() const { return skipCountdown_.load(); }
    int32_t FramesToSave() const { return framesToSave_.load(); }
    uint32_t Consecutive() const { return consecutive_; }
    uint32_t LastBlobs() const { return lastBlobs_; }
    bool TokenTaken() const { return token_.load(); }
    const uint8_t* ShownMask() const { return shownMask_.load(); }

private:
    struct WorkerCopies {
        uint32_t threshold = 0;
        int32_t blobs = 0;
        int32_t wait = 0;
        bool saveImage = false;
        int32_t saveFrames = 0;
        uint32_t triggerFrames = 0;
    };
    void Overlay(uint8_t* data, size_t size) const;
    void Decide(uint32_t blobs, uint8_t* mask);

    DetectorHost* host_;
    FrameGeometry geometry_;
    size_t frameSize_ = 0;
    FrameAnalyser analyser_;
    std::unique_ptr<uint8_t[]> reference_, current_, masks_[2];
    std::atomic<uint8_t*> shownMask_{nullptr};

    std::atomic<int32_t> running_{0};
    std::atomic<int32_t> calibrating_{0};
    std::atomic<int32_t> skipCountdown_{0};
    std::atomic<int32_t> framesToSave_{0};
    std::atomic<bool> token_{false};  // taken by the callback, given back by the worker

    // Worker only.
    WorkerCopies copies_;
    bool haveReference_ = false;
    uint32_t consecutive_ = 0;
    uint32_t lastBlobs_ = 0;
};

}  // namespace zoraz::motion
