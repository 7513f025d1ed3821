#pragma once
// The program on the simulated line with a virtual ECU, driven as its message loop drives it:
// timer ticks one interval apart, each inside the guard that shows an escaping failure, and
// idle calls between them.
#include <algorithm>
#include <functional>

#include "platform/forms/Application.h"
#include "tests/ui/ProgramFixture.h"

class SessionTest : public ProgramTest {
protected:
    // Starts with these settings on top of the fixture's own (no automatic connection, COM3).
    void StartWith(TSettings Settings)
    {
        Settings.emplace("AutoConnect", 0);
        Settings.emplace("PortName", std::string("COM3"));
        Store(Settings);
        Start();
    }

    // One interval after the last tick, the timer executes the pending action.
    void Tick()
    {
        line->Clock().Sleep(Form()->InquireTimer->Interval());
        Forms::Guard([this] { Form()->InquireTimerTimer(Form()->InquireTimer); });
    }

    // Ticks and idle calls until Done holds or Limit ticks have run; whether it came to hold.
    bool TickUntil(const std::function<bool()>& Done, int Limit = 200)
    {
        for (int i = 0; i < Limit && !Done(); ++i) {
            Tick();
            Idle();
        }
        return Done();
    }

    void Idle() { Forms::Application->DoIdle(); }

    // For every exchange (each begins by dropping pending input): the time from the end of the
    // last read before it, where the exchange before it ended; -1 for the first one.
    std::vector<Clock::Millis> GapsBeforeExchanges() const
    {
        std::vector<Clock::Millis> gaps;
        Clock::Millis lastRead = -1;
        for (const Sim::TEvent& e : line->Events()) {
            if (e.Kind == Sim::TKind::Read)
                lastRead = e.Time;
            else if (e.Kind == Sim::TKind::Purge)
                gaps.push_back(lastRead < 0 ? -1 : e.Time - lastRead);
        }
        return gaps;
    }

    // The data of the requests the ECU heard, oldest first, from the entry From on.
    std::vector<Sim::Bytes> RequestsSince(std::size_t From) const
    {
        std::vector<Sim::Bytes> all = ecu->Requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(From, all.size())), all.end()};
    }

    // The targets of every frame written, in order.
    std::vector<std::uint8_t> Targets() const
    {
        std::vector<std::uint8_t> targets;
        for (const Sim::TFrame& f : line->Frames())
            targets.push_back(f.Target);
        return targets;
    }
};
