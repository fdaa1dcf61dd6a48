// SoundOutput: what the script's sound commands need of the machine's sound service, as an
// interface so the interpreter can be exercised without an audio pipeline.
#pragma once

#include <cstddef>
#include <string>

namespace zoraz::script {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Plays a wave file; with `wait` returns only when it has finished. False when it could not
    // be played (the script ignores that).
    virtual bool PlayFile(const std::string& path, bool wait) = 0;
    // The same from a wave file's image in memory; the bytes stay valid for the whole call and,
    // without `wait`, until the next call on this output.
    virtual bool PlayMemory(const void* data, size_t size, bool wait) = 0;
    // Stops every sound this process plays.
    virtual void StopAll() = 0;
};

// The machine's sound service (platform/sound): the sound card, or numbered WAV files in the
// folder ZORAZ_AUDIO_OUT names.
SoundOutput& PlatformSoundOutput();

}  // namespace zoraz::script
