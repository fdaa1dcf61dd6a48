// PlatformSoundOutput: the script's sound commands on the machine's sound service.
#include "platform/sound/sound.h"
#include "zoraz/script/sound_output.h"

namespace zoraz::script {
namespace {

// Sounds that cannot be played fail silently in a script, so the error text is dropped here.
class PlatformOutput final : public SoundOutput {
public:
    bool PlayFile(const std::string& path, bool wait) override
    {
        return PlayWaveFile(path, wait, nullptr);
    }
    bool PlayMemory(const void* data, size_t size, bool wait) override
    {
        return PlayWaveMemory(data, size, wait, nullptr);
    }
    void StopAll() override { StopAllSounds(); }
};

}  // namespace

SoundOutput& PlatformSoundOutput()
{
    static PlatformOutput output;
    return output;
}

}  // namespace zoraz::script
