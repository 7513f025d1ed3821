#pragma once
// Whole answers as ECUs give them, for the decoders' tests and the sweep over their cuts.
#include <initializer_list>
#include <string>

#include "link/Comm.h"
#include "link/Decode.h"
#include "platform/Win1251.h"

// A UTF-8 text in the ECU's code page.
inline Comm::TBuffer ECUText(const std::string& utf8)
{
    const std::string ecu = Decode::WinTextToECU(Win1251::FromUtf8(utf8));
    return Comm::TBuffer(ecu.begin(), ecu.end());
}

inline Comm::TBuffer Joined(std::initializer_list<Comm::TBuffer> parts)
{
    Comm::TBuffer joined;
    for (const Comm::TBuffer& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The answers to 1A 80 (R[0] the option): address 0x11 ends with the programming date's bytes
// 2003, 12, 25; address 0x10 with the software identifier "M1.05.02".
inline Comm::TBuffer IdentificationAt11()
{
    return Joined({{0x80}, ECUText("ВАЗ-21126 1,6 16V"), ECUText("M7 - 05 - 01"), ECUText("0000098765"),
                   ECUText("1037369999"), ECUText("MP7.0H"), {0x20, 0x03, 0x12, 0x25}});
}

inline Comm::TBuffer IdentificationAt10()
{
    return Joined({{0x80}, ECUText("XTA21120060000002  "), ECUText("2112-1411020-22 "), ECUText("0000054321"),
                   ECUText("1037354321"), ECUText("ВАЗ-2112 1,5л  "), ECUText("1411021"), ECUText("01.02.2004"),
                   ECUText("M1.05.02")});
}
