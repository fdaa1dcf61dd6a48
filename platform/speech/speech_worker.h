// SpeechWorker: the one thread of the process that makes espeak-ng calls (the library is neither
// thread-safe nor able to run twice). It speaks queued utterances one at a time, each into one
// sound stream, and reports starts and ends to the engine that queued them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech/speech_engine.h"

class PcmStream;

namespace zoraz::speech {

// What one engine asks of the worker: its voice settings and where its notices go.
class SpeechClient {
public:
    using Poster = std::function<void(const SpeechNotice&)>;
    explicit SpeechClient(Poster poster) : poster_(std::move(poster)) {}

    std::atomic<int> rate{0};
    std::atomic<int> volume{100};

    void SetVoiceId(std::string id);
    std::string VoiceId() const;

    // Called by the worker; does nothing once the client is closed.
    void Post(const SpeechNotice& notice);
    void Close();

private:
    mutable std::mutex lock_;
    std::string voiceId_;
    Poster poster_;
    bool closed_ = false;
};

class SpeechWorker {
public:
    // The process's worker, started on first use; it stops when the last holder lets go.
    static std::shared_ptr<SpeechWorker> Acquire(std::string* error);
    ~SpeechWorker();

    const std::vector<Voice>& Voices() const { return voices_; }
    const std::string& DefaultVoiceId() const { return defaultVoice_; }

    uint64_t Enqueue(const std::shared_ptr<SpeechClient>& client, std::string text);
    // Drops the client's queued text and aborts its current utterance without waiting.
    void Purge(SpeechClient* client);
    // Purges, then waits until the worker no longer speaks for the client.
    void Detach(SpeechClient* client);
    size_t PendingOf(const SpeechClient* client) const;

private:
    // Voice, rate and volume are those in force when the text was queued.
    struct Utterance {
        uint64_t id;
        std::shared_ptr<SpeechClient> client;
        std::string text;
        std::string voice;
        int rate;
        int volume;
    };

    SpeechWorker() = default;
    void Run();
    bool Initialize();
    void SpeakOne(const Utterance& utterance);
    void ApplyVoice(const Utterance& utterance);
    size_t PendingLocked(const SpeechClient* client) const;
    static int OnSamples(short* samples, int count, void* events);

    std::thread thread_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Utterance> queue_;
    bool quit_ = false;
    uint64_t nextId_ = 1;

    // Set by the worker while it speaks; read under lock_ by Purge and Detach.
    SpeechClient* speakingFor_ = nullptr;
    std::atomic<bool> abort_{false};
    PcmStream* stream_ = nullptr;

    // Filled once by Initialize on the worker thread, read-only afterwards.
    bool ready_ = false;
    bool initDone_ = false;
    std::string initError_;
    int sampleRate_ = 0;
    std::vector<Voice> voices_;
    std::string defaultVoice_;
};

}  // namespace zoraz::speech
