#pragma once
// Monotonic millisecond clock. Every stored point in time (last request, link reference,
// start of a recording) is a reading of this clock, and a duration is the difference of two
// readings, so nothing jumps at midnight or when the wall clock is set.
#include <cstdint>

namespace Clock {

using Millis = std::int64_t;

// The source behind Now() and Sleep(); tests install a virtual clock.
class Source {
public:
    virtual ~Source() = default;
    virtual Millis Now() = 0;
    virtual void Sleep(Millis ms) = 0;
};

Millis Now();
void Sleep(Millis ms);

// nullptr restores the system's monotonic clock.
void SetSource(Source* source);
Source& SystemSource();

}  // namespace Clock
