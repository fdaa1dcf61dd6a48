// FakeTimer: a PacingTimer that a test fires by hand, recording every period it was started with.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "zoraz/script/pacing_timer.h"

namespace zoraz::test {

class FakeTimer final : public script::PacingTimer {
public:
    void SetHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
    void Start(int milliseconds) override
    {
        periods.push_back(milliseconds);
        active_ = true;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

    // One expiry, as the event loop would deliver it; false when the timer was not running.
    bool Fire()
    {
        if (!active_ || !handler_)
            return false;
        handler_();
        return true;
    }
    // Fires until the timer stops, at most `limit` times; returns how many expiries ran.
    int FireUntilStopped(int limit = 100000)
    {
        int fired = 0;
        while (fired < limit && Fire())
            ++fired;
        return fired;
    }
    int LastPeriod() const { return periods.empty() ? -1 : periods.back(); }

    std::vector<int> periods;

private:
    std::function<void()> handler_;
    bool active_ = false;
};

}  // namespace zoraz::test
