/*
 * Forwards the free functions to a replaceable source, by default the system's monotonic clock.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace Clock {
namespace {

class MonotonicSource final : public Source {
public:
    Millis Now() override
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    void Sleep(Millis ms) override
    {
        if (ms <= 0)
            return;
        timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
        // An interrupted nanosleep leaves the remaining time in ts, so the loop sleeps only the
        // rest.
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }
};

MonotonicSource systemSource;
Source* current = &systemSource;

}  // namespace

Millis Now() { return current->Now(); }
void Sleep(Millis ms) { current->Sleep(ms); }
// Only the pointer is kept: the source must outlive its use here.
void SetSource(Source* source) { current = source ? source : &systemSource; }
Source& SystemSource() { return systemSource; }

}  // namespace Clock
