// PictureSaver: writes the detector's pictures on a thread of its own, so that neither the
// preview's streaming thread nor the detector's worker waits for an encoder.
//
// Save() checks the free space, takes the time and copies the frame into a small bounded queue;
// a frame that finds the queue full is dropped and counted, never waited for. The writer
// thread encodes each frame (PNG at the fastest compression level) into
// <folder>/YYYY-MM-DD/hh-mm-ss-mmm.<extension>, the picture appearing whole under its name.
// A picture that cannot be written is lost; detection goes on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SDK/motion/frame_analysis.h"
#include "SDK/motion/picture_rules.h"

namespace zoraz::motion {

class PictureSaver {
public:
    static constexpr size_t kQueueFrames = 4;

    PictureSaver() = default;
    ~PictureSaver() { Stop(); }
    PictureSaver(const PictureSaver&) = delete;
    PictureSaver& operator=(const PictureSaver&) = delete;

    // Chooses the encoder (PNG, else BMP, else the first); false when there is none.
    bool ChooseEncoder();
    // Starts the writer for frames of `geometry`; false when there is no encoder or no thread.
    bool Start(const FrameGeometry& geometry);
    // Writes what is queued, then ends the writer.
    void Stop();

    // Any thread: the folder pictures go under, and the free space to leave.
    void SetFolder(const std::string& folder);
    void SetSpaceLimit(int32_t megabytes) { spaceLimit_.store(megabytes); }

    // Any thread. False when nothing was queued (too little space, queue full, stopped).
    bool Save(const uint8_t* bytes, size_t size);

    const std::string& Extension() const { return chosen_.extension; }
    uint32_t Written() const { return written_.load(); }
    uint32_t Dropped() const { return dropped_.load(); }
    uint32_t Failed() const { return failed_.load(); }
    // Blocks until the queue is empty and the writer idle (tests).
    void Drain();

private:
    struct Job {
        std::vector<uint8_t> bytes;
        SYSTEMTIME time;
        std::string folder;
    };
    void Run();
    void Write(const Job& job);

    FrameGeometry geometry_;
    ChosenEncoder chosen_;
    std::atomic<int32_t> spaceLimit_{10};

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::string folder_;
    std::deque<Job> queue_;
    std::vector<std::vector<uint8_t>> spare_;  // buffers of written frames, reused
    size_t reserved_ = 0;                      // slots being filled outside the lock
    bool writing_ = false;
    bool quit_ = false;
    bool accepting_ = false;  // between Start and Stop
    std::thread writer_;

    std::atomic<uint32_t> written_{0}, dropped_{0}, failed_{0};
};

}  // namespace zoraz::motion
