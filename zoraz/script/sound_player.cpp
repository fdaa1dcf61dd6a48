// SoundPlayer: loading a wave file into memory and playing files and the loaded image.
#include "zoraz/script/sound_player.h"

#include <fstream>

namespace zoraz::script {
namespace {

// Reads the whole regular file at `path` into `out`; false when it cannot be opened, is not a
// regular file of a sensible size, or fewer bytes than its length could be read.
bool ReadImage(const std::string& path, size_t limit, std::vector<unsigned char>* out)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff length = file.tellg();
    if (length < 0 || static_cast<unsigned long long>(length) > limit)
        return false;
    file.seekg(0);
    out->resize(static_cast<size_t>(length));
    return length == 0 || static_cast<bool>(file.read(reinterpret_cast<char*>(out->data()), length));
}

}  // namespace

SoundPlayer::~SoundPlayer()
{
    // The output may still be reading the image of an asynchronous play.
    if (loaded_)
        output_.StopAll();
}

bool SoundPlayer::Load(const std::string& path)
{
    output_.StopAll();
    image_.clear();
    image_.shrink_to_fit();
    loaded_ = false;
    std::vector<unsigned char> image;
    if (!ReadImage(path, kMaxImageBytes, &image))
        return false;
    image_ = std::move(image);
    loaded_ = true;
    return true;
}

void SoundPlayer::PlayFile(const std::string& path, bool wait)
{
    output_.StopAll();
    output_.PlayFile(path, wait);
}

void SoundPlayer::PlayLoaded(bool wait)
{
    if (!loaded_)
        return;
    output_.StopAll();
    output_.PlayMemory(image_.data(), image_.size(), wait);
}

void SoundPlayer::Stop() { output_.StopAll(); }

}  // namespace zoraz::script
