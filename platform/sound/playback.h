// Playback: one sound on its way out, as a GStreamer pipeline that ends either in the sound card
// or in a numbered capture file, with a thread that watches the pipeline until it is done.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/audio_out.h"
#include "platform/sound/gst_handles.h"

namespace zoraz::sound {

class Playback {
public:
    enum class Source { File, Memory, Pcm };
    struct Request {
        Source source = Source::Pcm;
        std::string path;            // File
        std::vector<uint8_t> bytes;  // Memory
        int rate = 0;                // Pcm
        int channels = 0;            // Pcm
    };

    // Builds the pipeline and sets it playing. Memory sounds are handed over whole first; PCM
    // sounds take samples through Push until EndInput. Null with `*error` on failure.
    static std::shared_ptr<Playback> Start(Request request, std::string* error);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // PCM only: queues whole frames of interleaved samples (a trailing partial frame is
    // dropped). False once the playback is stopped or finished.
    bool Push(const int16_t* samples, size_t count);
    // PCM only: no more samples follow.
    void EndInput();
    // Blocks until the sound has been played to its end, stopped, or has failed; false with
    // `*error` only for a failure.
    bool Wait(std::string* error);
    // Asks the playback to stop at once; any thread. A capture keeps what was played so far.
    void Stop();

    bool Stopped() const { return stopRequested_.load(); }
    bool Done() const;

private:
    Playback() = default;
    bool Build(const Request& request, std::string* error);
    void WatchBus();
    void Finish(bool reachedEnd, const std::string& error);

    Source source_ = Source::Pcm;
    int rate_ = 0;
    int channels_ = 0;
    uint64_t framesPushed_ = 0;  // only the pushing thread touches it
    std::mutex pushLock_;
    bool capturing_ = false;
    CaptureFile capture_;

    ElementPtr pipeline_;
    GstElement* appsrc_ = nullptr;  // owned by the pipeline
    BusPtr bus_;
    std::thread watcher_;

    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> inputEnded_{false};

    mutable std::mutex lock_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
};

}  // namespace zoraz::sound
