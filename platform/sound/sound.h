// Sound output: plays WAV files, WAV memory images and 16-bit PCM on the sound card, or, with
// ZORAZ_AUDIO_OUT set, writes each of them to a numbered WAV file so tests can hear them.
//
// Library target `zoraz_sound` (its own shared library, so only the programs and modules that make
// sound pull in GStreamer). Every function may be called from any thread.
//
// ZORAZ_AUDIO_OUT=<folder>: every sound (one call of PlayWaveFile, PlayWaveMemory, PlayPcm16, or
// one PcmStream) becomes the next free file "0001.wav", "0002.wav", ... in that folder, numbered in
// the order the sounds were started, 16-bit PCM at the sound's own rate and channel count. The file
// appears under its final name only once it is complete; a sound stopped early keeps the part
// played so far. The folder must exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Plays the WAV file at `path`. With `wait`, returns when it has been played to its end (or
// stopped); otherwise returns once it has started. Returns false with a one-line `*error` (may be
// null) when the file cannot be read or decoded or no sound output is available.
bool PlayWaveFile(const std::string& path, bool wait, std::string* error);

// Plays a WAV file image held in memory (`size` bytes at `data`, copied before returning).
// Same results as PlayWaveFile.
bool PlayWaveMemory(const void* data, size_t size, bool wait, std::string* error);

// Plays `count` interleaved 16-bit samples (count counts samples of all channels together) at
// `rate` Hz (1 to 384000) with `channels` channels (1 or 2). The samples are copied before
// returning; false for a rate or channel count out of range or when no sound output is available.
bool PlayPcm16(const int16_t* samples, size_t count, int rate, int channels, bool wait);
bool PlayPcm16(const int16_t* samples, size_t count, int rate, int channels, bool wait,
               std::string* error);

// Stops every sound that is playing, including open PcmStreams; waits in PlayWaveFile and the
// others return.
void StopAllSounds();

// One sound fed piece by piece while it plays (speech as it is synthesised): one WAV file under
// ZORAZ_AUDIO_OUT however many pieces. Destroying an unfinished stream aborts it.
class PcmStream {
public:
    virtual ~PcmStream() = default;
    // Queues more interleaved samples; false once the stream has failed or been stopped.
    virtual bool Write(const int16_t* samples, size_t count) = 0;
    // No more samples. With `wait`, returns when everything written has been played (or the
    // stream was stopped); false with `*error` (may be null) when playing failed.
    virtual bool Finish(bool wait, std::string* error) = 0;
    // Stops the stream at once, from any thread; a Finish waiting in another thread returns.
    virtual void Abort() = 0;
    // True once the stream was aborted or stopped by StopAllSounds.
    virtual bool Stopped() const = 0;
};

// Opens a stream at `rate` Hz with `channels` channels. Null with `*error` (may be null) when no
// sound output can be opened.
std::unique_ptr<PcmStream> OpenPcmStream(int rate, int channels, std::string* error);

// A listener to every piece of PCM handed to a PcmStream (PlayPcm16 included), called on the
// writing thread before the piece is queued: for measurements and diagnostics. Empty: none.
using SoundTap = std::function<void(const int16_t* samples, size_t count, int rate, int channels)>;
void SetSoundTap(SoundTap tap);
