// SoundPlayer: the script language's sound commands ("use", "play", "playtoend") over a
// SoundOutput. One per process.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "zoraz/script/sound_output.h"

namespace zoraz::script {

class SoundPlayer {
public:
    // A wave file larger than this is not loaded: holding it in memory would risk the process
    // for a file that is plainly not a sound clip.
    static constexpr size_t kMaxImageBytes = 64u << 20;

    explicit SoundPlayer(SoundOutput& output = PlatformSoundOutput()) : output_(output) {}
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // "use": stops any sound and forgets the loaded image, then reads the whole file into
    // memory. The image counts as loaded only when every byte was read; a file that cannot be
    // opened or read leaves nothing loaded. Returns whether an image is loaded now.
    bool Load(const std::string& path);
    bool IsLoaded() const { return loaded_; }

    // "play" / "playtoend" with a file name: stops any sound, then plays the file.
    void PlayFile(const std::string& path, bool wait);
    // "play sound" / "playtoend sound": the loaded image, only when one is loaded; never falls
    // back to a default sound.
    void PlayLoaded(bool wait);
    // "play stop".
    void Stop();

private:
    SoundOutput& output_;
    std::vector<unsigned char> image_;
    bool loaded_ = false;
};

}  // namespace zoraz::script
