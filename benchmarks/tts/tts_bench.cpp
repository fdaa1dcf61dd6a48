// The time from Speak to the first audio sample reaching the sound output, through the real
// kernel and speech module, with the sound captured under ZORAZ_AUDIO_OUT.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "interfaces/kernel.h"
#include "interfaces/speech.h"
#include "platform/com/comptr.h"
#include "platform/com/runtime.h"
#include "platform/sound/sound.h"
#include "tests/support/test_env.h"

namespace {

using Clock = std::chrono::steady_clock;

// Shared between the sound tap and the benchmark loop. `seen` is read and written only under
// `lock`, and `arrived` wakes the waiting loop.
struct FirstSample {
    std::mutex lock;
    std::condition_variable arrived;
    bool seen = false;
};

void BM_SpeakToFirstSample(benchmark::State& state)
{
    zoraz::test::TestEnvironment env;
    ComPtr<IZorazKernel> kernel;
    ComPtr<IZorazSpeech> speech;
    if (zoraz::test::RegisterServer("Hubcore.so") != S_OK || zoraz::test::RegisterServer("Sayfold.so") != S_OK ||
        FAILED(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel, kernel.PutVoid())) ||
        FAILED(kernel->AddModule(CLSID_TextToSpeech)) ||
        FAILED(kernel->FindModuleInterface(IID_IZorazSpeech, speech.PutVoid()))) {
        state.SkipWithError("speech module not available");
        return;
    }
    speech->SetRate(0);
    FirstSample first;
    // The tap runs for every captured buffer. Only the first buffer after `seen` is cleared ends a
    // round.
    SetSoundTap([&](const int16_t*, size_t, int, int) {
        std::lock_guard<std::mutex> guard(first.lock);
        first.seen = true;
        first.arrived.notify_all();
    });
    for (auto _ : state) {
        {
            // Clearing `seen` before Speak keeps audio from the previous round from ending this
            // wait.
            std::lock_guard<std::mutex> guard(first.lock);
            first.seen = false;
        }
        const Clock::time_point start = Clock::now();
        speech->Speak(u"The blue pill is due at nine o'clock.");
        std::unique_lock<std::mutex> lock(first.lock);
        // The predicate form also covers a notify that arrives before the wait begins. There is no
        // timeout.
        first.arrived.wait(lock, [&] { return first.seen; });
        // Manual time keeps StopSpeaking and the event processing below out of the figure.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        lock.unlock();
        speech->StopSpeaking();
        // Handles queued Qt events before the next round starts.
        QCoreApplication::processEvents();
    }
    // The tap is removed before `first` goes out of scope at the end of the function.
    SetSoundTap(nullptr);
    speech.Reset();
    kernel->RemoveModule(CLSID_TextToSpeech);
}
BENCHMARK(BM_SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Unlike the other benchmarks, this one always forces the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
