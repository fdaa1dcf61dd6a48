// Waiting for captured utterances.
#include "tests/reminders_support/audio_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

#include "tests/sound/wav_reader.h"

namespace remindertest {
namespace {

// The event loop is pumped in slices of up to 20 ms with 10 ms sleeps until the time runs out or
// done returns true. A null done simply waits the full time.
void RunEventsFor(double seconds, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000 && !(done && done())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

}  // namespace

std::vector<std::string> WaitForUtterances(const std::string& folder, size_t count, double limitSeconds,
                                           double settleSeconds)
{
    // The first wait stops once the count is reached. The second wait, with no predicate, lets a
    // late surplus file arrive and be returned too.
    RunEventsFor(limitSeconds, [&] { return zoraz::test::CapturedFiles(folder).size() >= count; });
    RunEventsFor(settleSeconds, nullptr);
    return zoraz::test::CapturedFiles(folder);
}

// When the file cannot be read, this records a failure and returns -1. Otherwise it records the
// length, peak and RMS checks and returns the length in seconds.
double ExpectSpokenSentence(const std::string& file)
{
    std::string error;
    auto wave = zoraz::test::ReadWave(file, &error);
    EXPECT_TRUE(wave) << file << ": " << error;
    if (!wave)
        return -1;
    EXPECT_GT(wave->Seconds(), 1.0) << file;  // the whole sentence, not a blip
    EXPECT_GT(wave->Peak(), 1000) << file;
    EXPECT_GT(wave->Rms(), 100.0) << file;
    return wave->Seconds();
}

}  // namespace remindertest
