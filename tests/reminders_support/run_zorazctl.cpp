// Runs zorazctl as a child process, with a time limit so a hang fails the test.
#include "tests/reminders_support/run_zorazctl.h"

#include <QProcess>
#include <QStringList>

#include "tests/support/test_env.h"

namespace remindertest {

CommandResult RunZorazctl(const std::vector<std::string>& args)
{
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(QString::fromStdString(zoraz::test::BinPath("zorazctl")), list);
    CommandResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

}  // namespace remindertest
