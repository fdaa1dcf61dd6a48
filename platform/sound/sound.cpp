// The public sound calls: start playbacks, keep the unfinished ones alive, stop them all.
#include "platform/sound/sound.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/sound/playback.h"

namespace {

using zoraz::sound::Playback;

// Highest sample rate ValidPcm accepts.
constexpr int kMaxRate = 384000;

// Every live playback, so StopAllSounds reaches them, and the ones nobody waits for, kept
// alive until they end.
class Playbacks {
public:
    // Built on first use as a function-local static.
    static Playbacks& Instance()
    {
        static Playbacks instance;
        return instance;
    }

    // Pruning happens here. Expired weak entries are removed, and std::partition moves unattended
    // playbacks that are Done to the back, where they are moved into finished. finished is
    // declared before guard, so it is destroyed after the lock is released; dropping a last
    // reference runs ~Playback, which joins its watcher thread.
    void Add(const std::shared_ptr<Playback>& playback, bool keepAlive)
    {
        std::vector<std::shared_ptr<Playback>> finished;  // dropped after the lock: that joins threads
        std::lock_guard<std::mutex> guard(lock_);
        live_.erase(std::remove_if(live_.begin(), live_.end(), [](auto& weak) { return weak.expired(); }),
                    live_.end());
        auto end = std::partition(unattended_.begin(), unattended_.end(), [](auto& p) { return !p->Done(); });
        finished.assign(std::make_move_iterator(end), std::make_move_iterator(unattended_.end()));
        unattended_.erase(end, unattended_.end());
        // Every playback is listed weakly; only those added with keepAlive are also held strongly
        // here.
        live_.push_back(playback);
        if (keepAlive)
            unattended_.push_back(playback);
    }

    // Turns the weak entries into strong references, so the caller can Stop and Wait outside the
    // lock while each playback stays alive.
    std::vector<std::shared_ptr<Playback>> Live()
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::shared_ptr<Playback>> result;
        for (auto& weak : live_)
            if (auto strong = weak.lock())
                result.push_back(std::move(strong));
        return result;
    }

private:
    std::mutex lock_;
    std::vector<std::weak_ptr<Playback>> live_;
    std::vector<std::shared_ptr<Playback>> unattended_;
};

// With wait, the local shared_ptr keeps the playback alive through Wait. Without it, the registry
// holds it until an Add after it is Done prunes it.
bool Play(Playback::Request request, bool wait, std::string* error)
{
    std::shared_ptr<Playback> playback = Playback::Start(std::move(request), error);
    if (!playback)
        return false;
    Playbacks::Instance().Add(playback, !wait);
    return wait ? playback->Wait(error) : true;
}

// For example, 44100 Hz in stereo passes, while 0 Hz or 3 channels fails with both values in the
// message.
bool ValidPcm(int rate, int channels, std::string* error)
{
    if (rate >= 1 && rate <= kMaxRate && (channels == 1 || channels == 2))
        return true;
    if (error)
        *error = "unsupported sound format: " + std::to_string(rate) + " Hz, " + std::to_string(channels) +
                 " channels";
    return false;
}

std::mutex g_tapLock;
SoundTap g_tap;

// The tap runs with g_tapLock held, so SetSoundTap waits for a running tap to return before
// replacing it.
void Tap(const int16_t* samples, size_t count, int rate, int channels)
{
    std::lock_guard<std::mutex> guard(g_tapLock);
    if (g_tap)
        g_tap(samples, count, rate, channels);
}

class PlaybackStream final : public PcmStream {
public:
    PlaybackStream(std::shared_ptr<Playback> playback, int rate, int channels)
        : playback_(std::move(playback)), rate_(rate), channels_(channels)
    {
    }
    // Stop is called only when the stream was never finished. EndInput after a Finish does nothing
    // further, because of the exchange in Playback::EndInput.
    ~PlaybackStream() override
    {
        if (!finished_)
            playback_->Stop();
        playback_->EndInput();
    }

    // The tap sees the samples before Push, even when Push then refuses them.
    bool Write(const int16_t* samples, size_t count) override
    {
        if (finished_)
            return false;
        Tap(samples, count, rate_, channels_);
        return playback_->Push(samples, count);
    }

    // finished_ is set first, so the destructor will not stop the sound. Without wait, the
    // playback is handed to the registry's unattended list, which keeps it playing after this
    // stream is destroyed.
    bool Finish(bool wait, std::string* error) override
    {
        finished_ = true;
        playback_->EndInput();
        if (!wait) {
            Playbacks::Instance().Add(playback_, true);
            return true;
        }
        return playback_->Wait(error);
    }

    void Abort() override { playback_->Stop(); }
    bool Stopped() const override { return playback_->Stopped(); }

private:
    std::shared_ptr<Playback> playback_;
    int rate_;
    int channels_;
    bool finished_ = false;
};

}  // namespace

// Play has already written its own text into *error, which is prefixed here with the path.
bool PlayWaveFile(const std::string& path, bool wait, std::string* error)
{
    Playback::Request request;
    request.source = Playback::Source::File;
    request.path = path;
    if (Play(std::move(request), wait, error))
        return true;
    if (error)
        *error = "cannot play " + path + ": " + *error;
    return false;
}

bool PlayWaveMemory(const void* data, size_t size, bool wait, std::string* error)
{
    // An empty or null image is rejected before any pipeline is built.
    if (data == nullptr || size == 0) {
        if (error)
            *error = "the sound image is empty";
        return false;
    }
    Playback::Request request;
    request.source = Playback::Source::Memory;
    const auto* bytes = static_cast<const uint8_t*>(data);
    request.bytes.assign(bytes, bytes + size);
    return Play(std::move(request), wait, error);
}

bool PlayPcm16(const int16_t* samples, size_t count, int rate, int channels, bool wait)
{
    return PlayPcm16(samples, count, rate, channels, wait, nullptr);
}

// Goes through a PcmStream, so a one-shot buffer reaches the tap and makes one capture file. Write
// fails when the sound was stopped, for example by StopAllSounds, between opening and writing.
bool PlayPcm16(const int16_t* samples, size_t count, int rate, int channels, bool wait, std::string* error)
{
    if (samples == nullptr && count > 0) {
        if (error)
            *error = "no samples given";
        return false;
    }
    std::unique_ptr<PcmStream> stream = OpenPcmStream(rate, channels, error);
    if (!stream)
        return false;
    if (count > 0 && !stream->Write(samples, count)) {
        if (error)
            *error = "the sound was stopped before it started";
        return false;
    }
    return stream->Finish(wait, error);
}

// The playback is registered only weakly, so StopAllSounds can reach it while the returned stream
// owns it.
std::unique_ptr<PcmStream> OpenPcmStream(int rate, int channels, std::string* error)
{
    if (!ValidPcm(rate, channels, error))
        return nullptr;
    Playback::Request request;
    request.source = Playback::Source::Pcm;
    request.rate = rate;
    request.channels = channels;
    std::shared_ptr<Playback> playback = Playback::Start(std::move(request), error);
    if (!playback)
        return nullptr;
    Playbacks::Instance().Add(playback, false);
    return std::make_unique<PlaybackStream>(std::move(playback), rate, channels);
}

// Every sound is stopped before any is waited for, so they all wind down together rather than one
// after another.
void StopAllSounds()
{
    std::vector<std::shared_ptr<Playback>> live = Playbacks::Instance().Live();
    for (auto& playback : live)
        playback->Stop();
    for (auto& playback : live)
        playback->Wait(nullptr);
}

void SetSoundTap(SoundTap tap)
{
    std::lock_guard<std::mutex> guard(g_tapLock);
    g_tap = std::move(tap);
}
