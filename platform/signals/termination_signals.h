// TerminationSignals: turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the thread that
// created it, so a program asked to end from outside can run its normal shutdown (the robot
// is switched off, every module writes its settings) instead of dying where it stands.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace zoraz {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object per process.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Restores the default handlers.
    ~TerminationSignals() override;

    // True once a termination signal arrived.
    bool Requested() const { return requested_; }

signals:
    void requested(int signalNumber);

private:
    void OnReadable();

    QSocketNotifier* notifier_ = nullptr;
    bool requested_ = false;
};

}  // namespace zoraz
