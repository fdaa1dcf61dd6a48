// Waiting for what the speech module says to reach ZORAZ_AUDIO_OUT, while the apartment's event
// loop runs (the timer module's wake-ups and the speech module's notices need it).
#pragma once

#include <string>
#include <vector>

namespace remindertest {

// Runs the event loop until `folder` holds `count` captured WAV files or `limitSeconds` pass,
// then on for `settleSeconds` more so a surplus file would show too. The files, in order.
std::vector<std::string> WaitForUtterances(const std::string& folder, size_t count, double limitSeconds,
                                           double settleSeconds);

// Checks that the captured WAV file holds a whole spoken sentence (over a second, loud enough,
// not a blip); its length in seconds, or -1 when it cannot be read (the test has failed then).
double ExpectSpokenSentence(const std::string& file);

}  // namespace remindertest
