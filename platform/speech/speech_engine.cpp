// SpeechEngine: one engine's settings and queue on the shared worker, with its notices carried
// back to the creating thread.
#include "platform/speech/speech_engine.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "platform/speech/speech_worker.h"

namespace zoraz::speech {
namespace {

// Lower bound for the words-per-minute result.
constexpr int kMinWordsPerMinute = 80;
// 450 and above take the engine's other speed-up path, which adds artefacts.
constexpr int kMaxWordsPerMinute = 449;
// Words a minute at rate 0.
constexpr double kNormalWordsPerMinute = 175.0;

class Engine final : public SpeechEngine {
public:
    // receiver_ is created on the constructing thread, so QueuedConnection delivers each notice
    // there, through that thread's event loop. The QPointer turns the poster into a no-op once
    // receiver_ is deleted, and an empty handler means no notice is ever queued.
    Engine(std::shared_ptr<SpeechWorker> worker, NoticeHandler onNotice)
        : worker_(std::move(worker)), receiver_(new QObject())
    {
        QPointer<QObject> receiver = receiver_;
        auto handler = std::make_shared<NoticeHandler>(std::move(onNotice));
        client_ = std::make_shared<SpeechClient>([receiver, handler](const SpeechNotice& notice) {
            if (receiver.isNull() || !*handler)
                return;
            QMetaObject::invokeMethod(
                receiver.data(), [handler, notice] { (*handler)(notice); }, Qt::QueuedConnection);
        });
        client_->SetVoiceId(worker_->DefaultVoiceId());
        client_->volume = kMaxVolume;
    }

    // Close stops new posts, and Detach purges this client and waits until the worker is no longer
    // speaking for it. Only then is receiver_ deleted, which also drops notices already queued to
    // it.
    ~Engine() override
    {
        client_->Close();
        worker_->Detach(client_.get());
        delete receiver_;  // drops notices already posted but not yet delivered
    }

    const std::vector<Voice>& Voices() const override { return worker_->Voices(); }
    std::string DefaultVoiceId() const override { return worker_->DefaultVoiceId(); }

    // Only ids from the worker's voice list are accepted.
    bool SetVoice(const std::string& id) override
    {
        const auto& voices = worker_->Voices();
        if (std::none_of(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == id; }))
            return false;
        client_->SetVoiceId(id);
        return true;
    }
    std::string VoiceId() const override { return client_->VoiceId(); }

    bool SetRate(int rate) override
    {
        if (rate < kMinRate || rate > kMaxRate)
            return false;
        client_->rate = rate;
        return true;
    }
    int Rate() const override { return client_->rate; }

    bool SetVolume(int volume) override
    {
        if (volume < kMinVolume || volume > kMaxVolume)
            return false;
        client_->volume = volume;
        return true;
    }
    int Volume() const override { return client_->volume; }

    // Enqueue copies the client's voice, rate and volume at this moment, so later setting changes
    // do not affect text already queued.
    uint64_t Speak(std::string text) override { return worker_->Enqueue(client_, std::move(text)); }
    void Purge() override { worker_->Purge(client_.get()); }
    size_t Pending() const override { return worker_->PendingOf(client_.get()); }

private:
    std::shared_ptr<SpeechWorker> worker_;
    std::shared_ptr<SpeechClient> client_;
    QObject* receiver_;  // lives on the creating thread; notices are queued calls to it
};

}  // namespace

// The rate is clamped to -10..10, and 175 is multiplied by 3 to the power rate/10, then rounded.
// For example, 0 gives 175 and 5 gives about 303. 10 gives 525, clamped to 449, and -10 gives 58,
// raised to 80.
int WordsPerMinute(int rate)
{
    int r = std::clamp(rate, kMinRate, kMaxRate);
    long wpm = std::lround(kNormalWordsPerMinute * std::pow(3.0, r / 10.0));
    return static_cast<int>(std::clamp<long>(wpm, kMinWordsPerMinute, kMaxWordsPerMinute));
}

// The worker reference is released on return, so when no engine holds the worker, it ends again.
std::vector<Voice> InstalledVoices(std::string* error)
{
    std::shared_ptr<SpeechWorker> worker = SpeechWorker::Acquire(error);
    return worker ? worker->Voices() : std::vector<Voice>{};
}

std::unique_ptr<SpeechEngine> SpeechEngine::Create(NoticeHandler onNotice, std::string* error)
{
    std::shared_ptr<SpeechWorker> worker = SpeechWorker::Acquire(error);
    if (!worker)
        return nullptr;
    return std::make_unique<Engine>(std::move(worker), std::move(onNotice));
}

}  // namespace zoraz::speech
