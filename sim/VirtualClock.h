#pragma once
// A clock that moves only when told: Sleep and the simulated line's waiting reads advance it.
#include "platform/Clock.h"

namespace Sim {

class VirtualClock final : public Clock::Source {
public:
    Clock::Millis Now() override { return now_; }
    Clock::Millis Time() const { return now_; }
    void Sleep(Clock::Millis ms) override
    {
        if (ms > 0)
            now_ += ms;
    }
    // Moves forward to t; never back.
    void AdvanceTo(Clock::Millis t)
    {
        if (t > now_)
            now_ = t;
    }

private:
    Clock::Millis now_ = 0;
};

// Installs a virtual clock as the program's clock for its lifetime.
class ScopedVirtualClock {
public:
    ScopedVirtualClock() { Clock::SetSource(&clock_); }
    ~ScopedVirtualClock() { Clock::SetSource(nullptr); }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
    VirtualClock& operator*() { return clock_; }
    VirtualClock* operator->() { return &clock_; }

private:
    VirtualClock clock_;
};

}  // namespace Sim
