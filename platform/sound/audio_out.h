// The capture folder of ZORAZ_AUDIO_OUT: hands out the next numbered WAV name ("0001.wav", ...)
// and publishes a finished file under it without ever showing a half-written one.
#pragma once

#include <optional>
#include <string>

namespace zoraz::sound {

// The folder named by ZORAZ_AUDIO_OUT, or nothing when the variable is unset or empty (sounds
// then go to the sound card).
std::optional<std::string> AudioOutFolder();

// One reserved number: the sound is written to `partPath` (a hidden file beside the final one)
// and becomes `finalPath` through PublishCapture.
struct CaptureFile {
    std::string finalPath;
    std::string partPath;
};

// Reserves the next number above every number already used in `folder` (by this or another
// process). False with `*error` when the folder cannot be used.
bool ReserveCaptureFile(const std::string& folder, CaptureFile* file, std::string* error);

// Makes the written part's WAV header tell the sizes actually written (the encoder leaves its
// placeholders there when a sound ends before any sample reached it). Returns the number of
// bytes of sound data, or -1 when the part is not a WAV file.
long long FinishWaveHeader(const CaptureFile& file);

// Flushes the written part to the disk and gives it its final name; false with `*error` when
// that fails (the part is removed).
bool PublishCapture(const CaptureFile& file, std::string* error);

// Drops an unfinished part.
void DiscardCapture(const CaptureFile& file);

}  // namespace zoraz::sound
