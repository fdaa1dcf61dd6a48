// The program asked to end from outside (SIGTERM) runs its normal shutdown: the robot's
// speaker and power are switched off and the link is closed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>

#include "platform/com/hresult.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"

namespace {

bool Contains(const std::vector<std::string>& log, const std::string& bytes)
{
    return std::find(log.begin(), log.end(), bytes) != log.end();
}

TEST(Termination, SigtermSwitchesTheRobotOffAsClosingTheWindowDoes)
{
    zoraz::test::TestEnvironment env;
    for (const char* server : {"Hubcore.so", "Linkwell.so", ZORAZ_TEST_VIDEO_SERVER})
        ASSERT_EQ(zoraz::test::RegisterServer(server), S_OK) << server;
    zoraz::test::RobotSimulator sim(zoraz::test::SimSettings().WithState("monitor"));
    ASSERT_TRUE(sim.Running()) << sim.StartError();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZORAZ_VIRTUAL_DEVICES", "1");
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString(zoraz::test::BinPath("zoraz")), {"-Embedding"});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Started once the power-on has gone out and the status poll reads the robot.
    for (int i = 0; i < 200 && !Contains(sim.LoggedBytes(), "90 01 00 00"); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(Contains(sim.LoggedBytes(), "90 01 00 00"));
    QThread::msleep(300);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);

    std::vector<std::string> log = sim.LoggedBytes();
    auto speaker = std::find(log.begin(), log.end(), "15 01 00 00");
    auto power = std::find(log.begin(), log.end(), "90 00 00 00");
    ASSERT_NE(speaker, log.end());
    ASSERT_NE(power, log.end());
    EXPECT_LT(speaker, power);
}

}  // namespace
