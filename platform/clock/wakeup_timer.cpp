// WakeupTimer over a precise QTimer, or on the test clock.
#include "platform/clock/wakeup_timer.h"

#include <QTimer>
#include <algorithm>
#include <climits>

#include "platform/clock/local_time.h"
#include "platform/clock/test_clock_state.h"

namespace zoraz::clock {

struct WakeupTimer::Impl {
    std::function<void()> onWake;
    QTimer timer;
};

namespace detail {
void Wake(WakeupTimer* timer)
{
    timer->Wake();
}
}  // namespace detail

WakeupTimer::WakeupTimer(std::function<void()> onWake) : impl_(std::make_unique<Impl>())
{
    impl_->onWake = std::move(onWake);
    impl_->timer.setSingleShot(true);
    // A coarse timer may be late by a twentieth of its interval: enough to miss a due window.
    impl_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] { Wake(); });
}

WakeupTimer::~WakeupTimer()
{
    detail::CancelTestWakeup(this);
}

void WakeupTimer::Start(uint64_t delayMs)
{
    delayMs = std::min<uint64_t>(delayMs, INT_MAX);
    int64_t now = 0;
    if (detail::TestNow(&now)) {
        impl_->timer.stop();
        // A real timer never runs at the very instant it was started; on the test clock a zero
        // delay would otherwise run again and again without time moving on.
        delayMs = std::max<uint64_t>(delayMs, 1);
        detail::ScheduleTestWakeup(this, now + static_cast<int64_t>(delayMs) * kTicksPerMillisecond);
        return;
    }
    detail::CancelTestWakeup(this);
    impl_->timer.start(static_cast<int>(delayMs));
}

void WakeupTimer::Stop()
{
    impl_->timer.stop();
    detail::CancelTestWakeup(this);
}

bool WakeupTimer::IsActive() const
{
    return impl_->timer.isActive() || detail::TestWakeupActive(this);
}

void WakeupTimer::Wake()
{
    if (impl_->onWake)
        impl_->onWake();
}

}  // namespace zoraz::clock
