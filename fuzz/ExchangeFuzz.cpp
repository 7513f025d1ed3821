// The frame reader and Exchange against whatever comes back on the simulated line: any echo
// (none, short, the pulse's), any ECU bytes at any pace, and what is left of them for the next
// request.
//
// Input: one byte of settings, the request's length n (0 counts as 1) and n bytes (cut at the
// input's end), then the far side as pairs of a gap and a byte, the gap in ms from the end of
// the request's frame for the first byte and from the byte before for the others.
// Settings: bit 0 ECU address 0x11 (else 0x10); bit 1 a wake-up pulse pending; bit 2 the
// adapter echoes nothing; bit 3 the RTS adapter; bits 4-5 the bytes the adapter gives back for
// a pulse; bits 6-7 the echo length the link expects of one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "link/Comm.h"
#include "sim/SimulatedLine.h"

namespace {

struct TInput {
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Pos = 0;
    bool More() const { return Pos < Size; }
    std::uint8_t Next() { return More() ? Data[Pos++] : 0; }
};

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

// What an exchange may leave in the buffer: nothing after a broken frame, the answer as
// received after a negative one.
void CheckOutcome(int code, const Comm::TBuffer& buffer, std::uint8_t sid)
{
    Require(code >= Comm::erBadNegativeSID && code <= 0xFF);
    if (code >= Comm::erBadChecksum && code <= Comm::erNoResponse)
        Require(buffer.empty());
    if (code == Comm::erOk)
        Require(buffer.size() <= 254);
    if (code > 0)
        Require(buffer == Comm::TBuffer({0x7F, sid, static_cast<std::uint8_t>(code)}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInput in{data, size};
    const std::uint8_t settings = in.Next();
    Comm::TBuffer request;
    const std::size_t length = in.Next();
    for (std::size_t i = 0; i < (length == 0 ? 1 : length) && in.More(); ++i)
        request.push_back(in.Next());
    if (request.empty())
        request.push_back(0x21);
    std::vector<Sim::TTimedByte> answer;
    while (in.More()) {
        const Clock::Millis gap = in.Next();
        answer.push_back({gap, in.Next()});
    }

    Sim::Line line;
    line.Adapter.Echo = (settings & 0x04) == 0;
    line.Adapter.PulseEchoLength = (settings >> 4) & 0x03;
    Comm::Initialize();
    Comm::ECUAddress = (settings & 0x01) ? 0x11 : 0x10;
    Comm::WakeUpPending = (settings & 0x02) != 0;
    Comm::NormalAdapter = (settings & 0x08) == 0;
    Comm::WakeUpEchoLength = (settings >> 6) & 0x03;
    const int port = Comm::OpenPort("COM1");

    line.ReplyTimed(answer);
    const Comm::TBuffer sent = request;
    Comm::TBuffer buffer = request;
    CheckOutcome(Comm::Exchange(port, buffer), buffer, sent[0]);
    Require(!Comm::WakeUpPending);
    Require(!line.Frames().empty());
    const Sim::TFrame& frame = line.Frames().back();
    Require(frame.Data == sent && frame.ChecksumOk && frame.Target == Comm::ECUAddress &&
            frame.Source == Comm::TesterAddress);

    // The next request meets what came too late for the first.
    buffer = {0x3E};
    CheckOutcome(Comm::Exchange(port, buffer), buffer, 0x3E);
    return 0;
}
