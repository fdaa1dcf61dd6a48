// Running a built program from a test with a time limit.
#include "tests/script/run_program.h"

#include <QProcess>
#include <QStringList>

#include "tests/support/test_env.h"

namespace zoraz::test {

// The program starts at once in the current environment; a failed start is not reported here but
// left for Finish to detect.
ChildProgram::ChildProgram(const std::string& name, const std::vector<std::string>& args)
    : process_(std::make_unique<QProcess>())
{
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    process_->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process_->start(QString::fromStdString(BinPath(name)), arguments);
    process_->waitForStarted(10000);
    // Closing standard input lets a child that reads it see end of input instead of waiting
    // forever.
    process_->closeWriteChannel();
}

ChildProgram::~ChildProgram()
{
    // A child still running when the object goes is killed and waited for, so no process outlives
    // the test that made it.
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

ProgramResult ChildProgram::Finish(int timeoutMs)
{
    ProgramResult result;
    // A program that never started yields the default result: not finished, exit code -1 and no
    // output.
    if (process_->state() == QProcess::NotRunning && process_->error() == QProcess::FailedToStart)
        return result;
    result.finished = process_->waitForFinished(timeoutMs);
    // On timeout the child is killed, but whatever it wrote before is still collected below.
    if (!result.finished) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    result.out = process_->readAllStandardOutput().toStdString();
    result.err = process_->readAllStandardError().toStdString();
    // The exit code is only taken for a normal end within the limit, so a crash leaves -1.
    if (result.finished && process_->exitStatus() == QProcess::NormalExit)
        result.exitCode = process_->exitCode();
    return result;
}

ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& args, int timeoutMs)
{
    // The temporary is destroyed after Finish, when the child is no longer running, so its
    // destructor kills nothing.
    return ChildProgram(name, args).Finish(timeoutMs);
}

}  // namespace zoraz::test
