// Start-up time of the control window, from its creation to the end of its first status poll,
// against a simulated robot that is already on (no bring-up waiting), through the real kernel,
// robot link and video module; next to a minimal Qt dialog made and shown the same way. Both
// in this process, and as whole programs: zoraz from its launch to its first status poll as
// the simulator sees it, startup_minimal_dialog from its launch to its end at its first turn
// of the event loop.
//
//   startup_bench                      all four, under the offscreen platform unless one is set
//
// "ready_ms" is the part before the poll timer starts (components loaded, robot read, window
// shown), "first_ready_ms" the same for the first round, which also loads the libraries; the
// rest of "to first poll" is the poll's own 500 ms period.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/com/runtime.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"
#include "zoraz/app/clock.h"
#include "zoraz/app/control_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Shutdown is not measured: its waits are skipped.
class NoWaits final : public zoraz::app::Clock {
public:
    void Sleep(int) override {}
};

struct Rig {
    zoraz::test::TestEnvironment env;
    std::unique_ptr<zoraz::test::RobotSimulator> sim;
    bool ready = false;

    Rig()
    {
        setenv("ZORAZ_VIRTUAL_DEVICES", "1", 1);
        sim = std::make_unique<zoraz::test::RobotSimulator>(zoraz::test::SimSettings().WithState("monitor"));
        if (!sim->Running()) {
            std::fprintf(stderr, "zoraz-sim did not start: %s\n", sim->StartError().c_str());
            return;
        }
        const char* video = "Lensor.so";
        ready = zoraz::test::RegisterServer("Hubcore.so") == S_OK && zoraz::test::RegisterServer("Linkwell.so") == S_OK &&
                zoraz::test::RegisterServer(video) == S_OK;
        if (!ready)
            std::fprintf(stderr, "cannot register the kernel, the robot link and %s\n", video);
    }
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

void BM_ControlWindowToFirstPoll(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ready) {
        state.SkipWithError("no simulator or servers");
        return;
    }
    NoWaits noWaits;
    double readyTotal = 0;
    double firstReady = -1;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        zoraz::app::ControlWindow window({/*splash=*/false});
        if (!window.create()) {
            state.SkipWithError("start-up failed");
            break;
        }
        window.show();
        const double ready = Ms(Clock::now() - start);
        readyTotal += ready;
        if (firstReady < 0)
            firstReady = ready;  // the first round also loads the servers' libraries
        QEventLoop loop;
        QObject::connect(&window, &zoraz::app::ControlWindow::statusPolled, &loop, &QEventLoop::quit);
        loop.exec();

        state.PauseTiming();
        zoraz::app::SetClock(&noWaits);
        window.close();
        zoraz::app::SetClock(nullptr);
        rig.sim->SetState("monitor");  // the shutdown switched it off: on again for the next round
        state.ResumeTiming();
    }
    state.counters["ready_ms"] = benchmark::Counter(readyTotal / static_cast<double>(state.iterations()));
    state.counters["first_ready_ms"] = benchmark::Counter(firstReady);
}
BENCHMARK(BM_ControlWindowToFirstPoll)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_MinimalDialogToFirstTimer(benchmark::State& state)
{
    for (auto _ : state) {
        QDialog dialog;
        dialog.setWindowTitle("Minimal");
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel("A minimal Qt dialog", &dialog));
        layout->addWidget(new QPushButton("OK", &dialog));
        dialog.show();
        // Its first turn of the event loop, as the control window's first poll is.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        benchmark::DoNotOptimize(dialog.isVisible());
    }
}
BENCHMARK(BM_MinimalDialogToFirstTimer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Launches `program` and returns when `done` says so (or the program ended), killing it then.
template <class Done>
double RunUntil(const QString& program, const QStringList& arguments, Done done, bool* ok)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const Clock::time_point start = Clock::now();
    process.start(program, arguments);
    *ok = process.waitForStarted(5000);
    while (*ok && !done() && process.state() == QProcess::Running)
        process.waitForFinished(1);
    const double elapsed = Ms(Clock::now() - start);
    if (process.state() == QProcess::Running) {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
    return elapsed;
}

void BM_ProgramToFirstPoll(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ready) {
        state.SkipWithError("no simulator or servers");
        return;
    }
    const QString program = QString::fromStdString(zoraz::test::BinPath("zoraz"));
    for (auto _ : state) {
        state.PauseTiming();
        rig.sim->SetState("monitor");
        const uint64_t before = rig.sim->State().statusReads;
        state.ResumeTiming();
        // Start-up reads the status once; the first poll is the next read.
        bool ok = false;
        const double ms = RunUntil(program, {}, [&] { return rig.sim->State().statusReads >= before + 2; }, &ok);
        if (!ok || rig.sim->State().statusReads < before + 2) {
            state.SkipWithError("zoraz did not reach its first poll");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_ProgramToFirstPoll)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_MinimalDialogProgram(benchmark::State& state)
{
    const QString program = QString::fromStdString(zoraz::test::BinPath("startup_minimal_dialog"));
    for (auto _ : state) {
        bool ok = false;
        const double ms = RunUntil(program, {}, [] { return false; }, &ok);
        if (!ok) {
            state.SkipWithError("startup_minimal_dialog did not start");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_MinimalDialogProgram)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CoInitialize(nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CoUninitialize();
    return 0;
}
