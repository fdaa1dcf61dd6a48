// The speech worker thread and its espeak-ng calls.
#include "platform/speech/speech_worker.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>

#include "platform/sound/sound.h"

namespace zoraz::speech {
namespace {

// The voice used until one is chosen: English, as the system's prompts are written in it.
constexpr const char* kDefaultVoiceName = "en";

std::mutex& WorkerLock()
{
    static std::mutex lock;
    return lock;
}

std::weak_ptr<SpeechWorker>& CurrentWorker()
{
    static std::weak_ptr<SpeechWorker> worker;
    return worker;
}

// The worker that is speaking: espeak-ng's callback has no other way back to it.
std::atomic<SpeechWorker*> g_speaking{nullptr};

// Held by a worker thread for its whole life, so no two threads ever call espeak-ng at once.
std::mutex& EngineOwnership()
{
    static std::mutex* lock = new std::mutex();  // never destroyed while a worker may hold it
    return *lock;
}

// espeak-ng is started once per process and never stopped: once terminated it cannot be started
// again (it hangs choosing a voice). Guarded by EngineOwnership.
struct EngineState {
    bool tried = false;
    bool ready = false;
    std::string error;
    int sampleRate = 0;
    std::vector<Voice> voices;
    std::string defaultVoice;
    std::string appliedVoice;  // the voice espeak-ng has now
};

EngineState& Engine()
{
    static EngineState* state = new EngineState();  // outlives every worker, even at exit
    return *state;
}

}  // namespace

void SpeechClient::SetVoiceId(std::string id)
{
    std::lock_guard<std::mutex> guard(lock_);
    voiceId_ = std::move(id);
}

std::string SpeechClient::VoiceId() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return voiceId_;
}

void SpeechClient::Post(const SpeechNotice& notice)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!closed_ && poster_)
        poster_(notice);
}

void SpeechClient::Close()
{
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    poster_ = nullptr;
}

std::shared_ptr<SpeechWorker> SpeechWorker::Acquire(std::string* error)
{
    std::lock_guard<std::mutex> guard(WorkerLock());
    if (std::shared_ptr<SpeechWorker> existing = CurrentWorker().lock())
        return existing;
    std::shared_ptr<SpeechWorker> worker(new SpeechWorker());
    worker->thread_ = std::thread([w = worker.get()] { w->Run(); });
    std::unique_lock<std::mutex> lock(worker->lock_);
    worker->changed_.wait(lock, [&] { return worker->initDone_; });
    if (!worker->ready_) {
        if (error)
            *error = worker->initError_;
        lock.unlock();
        return nullptr;  // the thread has ended; the destructor joins it
    }
    CurrentWorker() = worker;
    return worker;
}

SpeechWorker::~SpeechWorker()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = true;
        queue_.clear();
        abort_ = true;
        if (stream_)
            stream_->Abort();
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool SpeechWorker::Initialize()
{
    EngineState& engine = Engine();
    if (!engine.tried) {
        engine.tried = true;
        // DONT_EXIT: a missing data folder must be an error here, not the end of the process.
        int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            engine.error = "the speech engine cannot start (espeak-ng voice data missing?)";
        } else {
            engine.sampleRate = rate;
            espeak_SetSynthCallback([](short* samples, int count, espeak_EVENT* events) {
                return SpeechWorker::OnSamples(samples, count, events);
            });
            if (const espeak_VOICE** list = espeak_ListVoices(nullptr)) {
                for (; *list != nullptr; ++list) {
                    const espeak_VOICE* v = *list;
                    if (v->identifier == nullptr)
                        continue;
                    // The language list is pairs of a priority byte and a zero-terminated code.
                    std::string language = v->languages && v->languages[0] ? v->languages + 1 : "";
                    engine.voices.push_back({v->identifier, v->name ? v->name : v->identifier, language});
                }
            }
            if (espeak_SetVoiceByName(kDefaultVoiceName) == EE_OK) {
                espeak_VOICE* current = espeak_GetCurrentVoice();
                if (current && current->identifier)
                    engine.defaultVoice = current->identifier;
            }
            if (engine.defaultVoice.empty() && !engine.voices.empty())
                engine.defaultVoice = engine.voices.front().id;
            engine.appliedVoice = engine.defaultVoice;
            engine.ready = !engine.defaultVoice.empty();
            if (!engine.ready)
                engine.error = "the speech engine has no voices";
        }
    }
    if (!engine.ready) {
        initError_ = engine.error;
        return false;
    }
    sampleRate_ = engine.sampleRate;
    voices_ = engine.voices;
    defaultVoice_ = engine.defaultVoice;
    return true;
}

void SpeechWorker::Run()
{
    std::lock_guard<std::mutex> owner(EngineOwnership());
    bool ok = Initialize();
    {
        std::lock_guard<std::mutex> guard(lock_);
        ready_ = ok;
        initDone_ = true;
    }
    changed_.notify_all();
    if (!ok)
        return;
    for (;;) {
        Utterance next;
        {
            std::unique_lock<std::mutex> lock(lock_);
            changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (quit_)
                break;
            next = std::move(queue_.front());
            queue_.pop_front();
            speakingFor_ = next.client.get();
            abort_ = false;
        }
        SpeakOne(next);
        {
            std::lock_guard<std::mutex> guard(lock_);
            speakingFor_ = nullptr;
        }
        changed_.notify_all();
    }
}

void SpeechWorker::ApplyVoice(const Utterance& utterance)
{
    std::string& applied = Engine().appliedVoice;
    std::string voice = utterance.voice;
    if (voice.empty())
        voice = defaultVoice_;
    if (voice != applied) {
        if (espeak_SetVoiceByName(voice.c_str()) == EE_OK)
            applied = voice;
        else if (espeak_SetVoiceByName(defaultVoice_.c_str()) == EE_OK)
            applied = defaultVoice_;
    }
    // Choosing a voice resets the parameters, so they follow it every time.
    espeak_SetParameter(espeakRATE, WordsPerMinute(utterance.rate), 0);
    espeak_SetParameter(espeakVOLUME, std::clamp(utterance.volume, kMinVolume, kMaxVolume), 0);
}

void SpeechWorker::SpeakOne(const Utterance& utterance)
{
    SpeechClient& client = *utterance.client;
    {
        std::lock_guard<std::mutex> guard(lock_);
        client.Post({SpeechNotice::Kind::Started, utterance.id, false, PendingLocked(&client)});
    }
    ApplyVoice(utterance);

    bool completed = false;
    std::unique_ptr<PcmStream> stream = OpenPcmStream(sampleRate_, 1, nullptr);
    if (stream) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stream_ = stream.get();
            if (abort_)
                stream->Abort();  // purged between taking the utterance and opening the stream
        }
        g_speaking = this;
        unsigned int unique = 0;
        espeak_ERROR result = espeak_Synth(utterance.text.c_str(), utterance.text.size() + 1, 0, POS_CHARACTER, 0,
                                           espeakCHARS_UTF8, &unique, nullptr);
        g_speaking = nullptr;
        bool spoken = result == EE_OK && !abort_ && !stream->Stopped();
        if (!spoken)
            stream->Abort();
        // Waits while the sound card plays it; a purge aborts the stream and ends the wait.
        bool played = stream->Finish(true, nullptr);
        completed = spoken && played && !stream->Stopped();
        std::lock_guard<std::mutex> guard(lock_);
        stream_ = nullptr;
    }
    std::lock_guard<std::mutex> guard(lock_);
    client.Post({SpeechNotice::Kind::Finished, utterance.id, completed, PendingLocked(&client) - 1});
}

int SpeechWorker::OnSamples(short* samples, int count, void*)
{
    SpeechWorker* self = g_speaking.load();
    if (self == nullptr || self->abort_)
        return 1;  // abort the synthesis
    if (samples == nullptr || count <= 0)
        return 0;  // end-of-utterance or an event-only call
    return self->stream_->Write(samples, static_cast<size_t>(count)) ? 0 : 1;
}

uint64_t SpeechWorker::Enqueue(const std::shared_ptr<SpeechClient>& client, std::string text)
{
    uint64_t id;
    {
        std::lock_guard<std::mutex> guard(lock_);
        id = nextId_++;
        queue_.push_back({id, client, std::move(text), client->VoiceId(), client->rate.load(),
                          client->volume.load()});
    }
    changed_.notify_all();
    return id;
}

void SpeechWorker::Purge(SpeechClient* client)
{
    std::lock_guard<std::mutex> guard(lock_);
    size_t before = queue_.size();
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [client](const Utterance& u) { return u.client.get() == client; }),
                 queue_.end());
    bool dropped = queue_.size() != before;
    if (speakingFor_ == client) {
        abort_ = true;
        if (stream_)
            stream_->Abort();
    } else if (dropped) {
        client->Post({SpeechNotice::Kind::Finished, 0, false, 0});
    }
}

void SpeechWorker::Detach(SpeechClient* client)
{
    Purge(client);
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait(lock, [&] { return speakingFor_ != client; });
}

size_t SpeechWorker::PendingOf(const SpeechClient* client) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return PendingLocked(client);
}

size_t SpeechWorker::PendingLocked(const SpeechClient* client) const
{
    size_t count = speakingFor_ == client ? 1 : 0;
    for (const Utterance& u : queue_)
        if (u.client.get() == client)
            ++count;
    return count;
}

}  // namespace zoraz::speech
