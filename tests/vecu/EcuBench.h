#pragma once
// One virtual ECU on the simulated line, reached through the real link.
#include <string>

#include "link/Comm.h"
#include "platform/Win1251.h"
#include "sim/SimulatedLine.h"
#include "sim/VirtualECU.h"

namespace VecuTest {

using Comm::TBuffer;
using Sim::Bytes;
using Sim::TVariant;

inline const char* Name(TVariant v)
{
    return v == TVariant::M154 ? "M1.5.4" : v == TVariant::J5 ? "J5" : "MP7.0H";
}

struct TResult {
    int Code;
    TBuffer Data;
};

struct EcuBench {
    explicit EcuBench(TVariant variant) : ecu(variant), onLine(line, ecu)
    {
        Comm::Initialize();
        Comm::ECUAddress = ecu.Address();
        Comm::NormalAdapter = true;
        port = Comm::OpenPort("COM1");
    }

    // StartCommunication after a wake-up pulse.
    int Connect()
    {
        Comm::WakeUpPending = true;
        TBuffer b{0x81};
        return Comm::Exchange(port, b);
    }

    TResult Ask(TBuffer request)
    {
        const int code = Comm::Exchange(port, request);
        return {code, request};
    }

    // Answer positions first..last as UTF-8 text, as the identification reads them.
    static std::string Text(const TBuffer& answer, std::uint16_t first, std::uint16_t last)
    {
        return Win1251::ToUtf8(Comm::ResponseText(answer, first, last));
    }

    Sim::Line line;
    Sim::VirtualECU ecu;
    Sim::ECUOnLine onLine;
    int port = -1;
};

}  // namespace VecuTest
