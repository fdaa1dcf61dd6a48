// SpeechEngine: text-to-speech over espeak-ng. Voices with ids and descriptions, a rate scale of
// -10 to 10 and a volume of 0 to 100, queued speaking that never blocks the caller, purge, and
// notices of each utterance's start and end delivered back on the creating thread.
//
// Library target `zoraz_speech`. The samples go to the sound output (platform/sound), so with
// ZORAZ_AUDIO_OUT set every utterance becomes one numbered WAV file.
//
// Create, and use, an engine on a thread that runs a Qt event loop (the apartment): its notices
// arrive there as queued calls. One worker thread of the process makes every espeak-ng call,
// for all engines together, one utterance at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zoraz::speech {

struct Voice {
    std::string id;           // stable identifier, e.g. "gmw/en"; what settings store
    std::string description;  // for people, e.g. "English (Great Britain)"
    std::string language;     // main language code, e.g. "en-gb"
};

struct SpeechNotice {
    enum class Kind { Started, Finished };
    Kind kind;
    // The number Speak returned. A purge that dropped only queued text, with nothing of this
    // engine being spoken, reports one Finished with utterance 0.
    uint64_t utterance;
    // Finished: spoken to its end (false when purged or when the sound output failed).
    bool completed;
    // Utterances of this engine still queued or being spoken after this one: 0 means the
    // engine has fallen silent.
    size_t pending;
};

// The rate scale: 0 is the engine's normal 175 words a minute, each step multiplies by the tenth
// root of 3 (-10 a third, 10 three times the normal speed), kept within 80 to 449.
int WordsPerMinute(int rate);

inline constexpr int kMinRate = -10;
inline constexpr int kMaxRate = 10;
inline constexpr int kMinVolume = 0;
inline constexpr int kMaxVolume = 100;

// The installed voices (starting the speech worker if no engine runs); empty with `*error` when
// the engine cannot start.
std::vector<Voice> InstalledVoices(std::string* error);

class SpeechEngine {
public:
    using NoticeHandler = std::function<void(const SpeechNotice&)>;

    // Starts the engine (and the process's speech worker when it is the first). `onNotice` (may
    // be empty) is called on this thread for every notice. Null with `*error` when espeak-ng
    // cannot start (no voice data, for example).
    static std::unique_ptr<SpeechEngine> Create(NoticeHandler onNotice, std::string* error);
    // Drops this engine's queued text, stops what it is saying and waits until the worker has
    // let go of it. No notice is delivered afterwards.
    virtual ~SpeechEngine() = default;

    // Every installed voice, in the engine's order, and the one used until SetVoice chooses.
    virtual const std::vector<Voice>& Voices() const = 0;
    virtual std::string DefaultVoiceId() const = 0;

    // Chooses a voice for what is spoken from now on; false (and no change) for an unknown id.
    virtual bool SetVoice(const std::string& id) = 0;
    virtual std::string VoiceId() const = 0;

    // Rate -10 to 10, volume 0 to 100, for what is spoken from now on; false (and no change)
    // outside those ranges.
    virtual bool SetRate(int rate) = 0;
    virtual int Rate() const = 0;
    virtual bool SetVolume(int volume) = 0;
    virtual int Volume() const = 0;

    // Queues UTF-8 `text` (plain text, never markup) behind what is already queued and returns
    // its utterance number (from 1) at once.
    virtual uint64_t Speak(std::string text) = 0;

    // Drops everything queued and stops the utterance being spoken, at once.
    virtual void Purge() = 0;

    // Utterances queued or being spoken.
    virtual size_t Pending() const = 0;

protected:
    SpeechEngine() = default;
};

}  // namespace zoraz::speech
