// Waiting for captured utterances.
#include "tests/reminders_support/audio_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

#include "tests/sound/wav_reader.h"

namespace remindertest {
namespace {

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
    RunEventsFor(limitSeconds, [&] { return zoraz::test::CapturedFiles(folder).size() >= count; });
    RunEventsFor(settleSeconds, nullptr);
    return zoraz::test::CapturedFiles(folder);
}

}  // namespace remindertest
