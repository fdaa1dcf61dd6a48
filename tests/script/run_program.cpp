// Running a built program from a test with a time limit.
#include "tests/script/run_program.h"

#include <QProcess>
#include <QStringList>

#include "tests/support/test_env.h"

namespace zoraz::test {

ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& args, int timeoutMs)
{
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(QString::fromStdString(BinPath(name)), arguments);
    process.closeWriteChannel();
    ProgramResult result;
    if (!process.waitForStarted(10000))
        return result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    if (result.finished && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

}  // namespace zoraz::test
