// QtPacingTimer: the script runner's timer on the apartment thread's event loop.
#pragma once

#include <QTimer>

#include "zoraz/script/pacing_timer.h"

namespace zoraz::script {

class QtPacingTimer final : public PacingTimer {
public:
    QtPacingTimer();

    void SetHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
    void Start(int milliseconds) override;
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> handler_;
};

}  // namespace zoraz::script
