// Household data survives a kill: a timer and a pill added through the interfaces in a child
// process (real kernel, real modules) are on disk the moment the calls return, so after SIGKILL
// a new process lists both, the pill still holding the timer.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/clock/local_time.h"
#include "platform/com/runtime.h"
#include "tests/med/med_fixture.h"
#include "tests/reminders_support/run_zorazctl.h"

namespace medtest {
namespace {

constexpr const char* kReadyVariable = "ZORAZ_KILL_CHILD_READY";

// The child's half: it runs only when started by the test below, which names the file where
// the child reports the two ids once the calls have returned.
TEST(MedicationKilledChild, AddsATimerAndAPillThenWaitsToBeKilled)
{
    const char* ready = std::getenv(kReadyVariable);
    if (ready == nullptr)
        GTEST_SKIP() << "the child process of MedicationKilled";
    ComPtr<IZorazKernel> kernel;
    ASSERT_EQ(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel, kernel.PutVoid()),
              S_OK);
    ASSERT_EQ(kernel->AddModule(CLSID_Medication), S_OK);
    ComPtr<IZorazTimer> timers;
    ComPtr<IMedicationReminder> med;
    ASSERT_EQ(kernel->FindModuleInterface(IID_IZorazTimer, timers.PutVoid()), S_OK);
    ASSERT_EQ(kernel->FindModuleInterface(IID_IMedicationReminder, med.PutVoid()), S_OK);

    TimerRecord timer{};
    ASSERT_TRUE(zoraz::clock::TicksToSystemTime(zoraz::clock::NowTicks() + 3600 * zoraz::clock::kTicksPerSecond,
                                                &timer.nextExpiry));
    ASSERT_EQ(timers->AddTimer(&timer), S_OK);
    char name[] = "Aspirin";
    char description[] = "After breakfast";
    PillRecord pill{};
    pill.name = name;
    pill.description = description;
    pill.count = 1;
    pill.timerIds[0] = timer.id;
    ASSERT_EQ(med->AddPill(&pill), S_OK);

    {
        std::ofstream out(std::string(ready) + ".part");
        out << timer.id << ' ' << pill.id << '\n';
    }
    std::rename((std::string(ready) + ".part").c_str(), ready);
    for (;;)
        ::pause();  // no Terminate ever runs: the kill ends it
}

class MedicationKilled : public remindertest::ReminderTest {};

TEST_F(MedicationKilled, ATimerAndAPillAddedBeforeSigkillAreListedByTheNextProcess)
{
    Register("Dosely.so");
    const std::string ready = env_.Root() + "/child-ready";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kReadyVariable, QString::fromStdString(ready));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MedicationKilledChild.*")});
    ASSERT_TRUE(child.waitForStarted());

    ULONG timerId = 0, pillId = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (timerId == 0 && child.state() == QProcess::Running && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(ready);
        if (!(in >> timerId >> pillId))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(timerId, 0u) << "the child never reported its ids: " << child.readAllStandardOutput().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // A new process: the pill, with the timer's id, and that timer in the timer list.
    remindertest::CommandResult listed = remindertest::RunZorazctl({"pills"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("pill " + std::to_string(pillId) + ": \"Aspirin\", \"After breakfast\"\n  timer " +
                              std::to_string(timerId) + ": next "),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find(", once, 2 references\n"), std::string::npos) << listed.out;

    // And through the interfaces of modules loaded afresh here.
    StartKernel();
    ASSERT_EQ(Load(CLSID_Medication), S_OK);
    Pill expected{pillId, "Aspirin", "After breakfast", {timerId}};
    EXPECT_EQ(MedicationKind::Read(Find<IMedicationReminder>().Get(), pillId), expected);
    EXPECT_EQ(TimerReferences(timerId), 2);  // the timer's creator and the pill
}

}  // namespace
}  // namespace medtest
