#pragma once
// The K-line with its adapter, in real time behind a pseudo-terminal: the program opens the
// slave as its serial port; every byte it writes comes back as the adapter's echo, paced at
// 10400 baud, and each frame it completes goes to the virtual ECU, whose answer follows on the
// line. A pseudo-terminal carries no break and no RTS, so the wake-up pulse cannot be seen: the
// line takes every StartCommunication frame as preceded by one, and sends the pulse's echo
// bytes before the frame's echo, as the adapter would have. The program's adapter test writes one
// byte at 9600 baud and then counts the echo of a lone pulse: after a byte written at a rate
// other than 10400 baud, which no ECU hears, the line sends the pulse's echo bytes 150 ms later,
// while that count's read waits for them.
#include <signal.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "sim/KLineFrame.h"
#include "sim/PseudoTerminal.h"
#include "sim/VirtualECU.h"

namespace EcuSim {

class PtyLine {
public:
    // Opens the pseudo-terminal and keeps its slave open, so that the program may close and
    // reopen the port. Throws std::runtime_error when there is none to give.
    PtyLine(Sim::VirtualECU& ecu, unsigned wakeUpEchoLength);
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // "/dev/pts/N".
    const std::string& SlaveName() const { return pty_.SlaveName(); }

    // Serves the line until keepRunning answers false. It is asked after every wait, and a wait
    // ends early when a signal that waitMask lets through arrives.
    void Run(const sigset_t& waitMask, const std::function<bool()>& keepRunning);

    // Called with every frame the ECU saw and its entry in the ECU's log.
    std::function<void(const Sim::TRequest&)> OnRequest;

private:
    using Nanos = std::int64_t;
    struct TOut {
        Nanos Due;
        std::uint8_t Value;
    };

    Nanos Now() const;
    Sim::Millis Ms(Nanos t) const { return (t - start_) / 1000000; }
    void TesterByte(Nanos at, std::uint8_t byte);
    void Heard(Nanos at, std::uint8_t byte);
    bool AtLinkRate() const;
    void Release();
    void Put(Nanos earliest, std::uint8_t byte);
    void Flush(Nanos now);

    Sim::VirtualECU& ecu_;
    unsigned wakeUpEchoLength_;
    Sim::PseudoTerminal pty_;
    int master_ = -1;
    int slave_ = -1;  // our own hold on the slave
    Nanos start_ = 0;

    Sim::FrameParser parser_;
    Nanos lastTester_ = 0;
    std::vector<std::pair<Nanos, std::uint8_t>> held_;  // a frame that may be StartCommunication
    Nanos lineFree_ = 0;
    std::deque<TOut> out_;
};

}  // namespace EcuSim
