#pragma once
// Every port operation called without a port (handle -1), with the message it must raise.
// Shared by the simulated line's and the real port's tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/Comm.h"

struct TInvalidHandleCase {
    std::string Operation;
    std::function<void()> Call;
    std::string Message;
};

inline std::vector<TInvalidHandleCase> InvalidHandleCases()
{
    using namespace Comm;
    const std::string read = "Ошибка чтения из порта.";
    return {
        {"SetBaudRate", [] { SetBaudRate(-1, 9600); }, "Оибка при получении параметров порта"},
        {"SetDTR", [] { SetDTR(-1, true); }, "Ошибка установки сигнала DTR"},
        {"SetRTS", [] { SetRTS(-1, false); }, "Ошибка установки сигнала RTS"},
        {"PurgeInput", [] { PurgeInput(-1); }, "Оибка при очистке буфера обмена данными"},
        {"WriteByte", [] { WriteByte(-1, 0x55); }, "Ошибка записи в порт."},
        {"ReadByte", [] { bool t = false; ReadByte(-1, t); }, read},
        {"DrainLine", [] { DrainLine(-1); }, read},
        {"SkipEcho", [] { SkipEcho(-1, 5); }, read},
        {"SendWakeUpPulse (RTS adapter)",
         [] { NormalAdapter = false; SendWakeUpPulse(-1); }, "Ошибка установки сигнала RTS"},
        // The standard adapter's break is not examined: the read after it is what fails.
        {"MeasureWakeUpEcho", [] { NormalAdapter = true; MeasureWakeUpEcho(-1); }, read},
        {"Exchange", [] { TBuffer b{0x3E}; Exchange(-1, b); },
         "Оибка при очистке буфера обмена данными"},
    };
}

// Runs every case; the standard adapter's pulse alone goes through without a port.
inline void CheckInvalidHandle()
{
    for (const TInvalidHandleCase& c : InvalidHandleCases()) {
        SCOPED_TRACE(c.Operation);
        try {
            c.Call();
            ADD_FAILURE() << "no failure raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.what(), c.Message);
        }
    }
    Comm::NormalAdapter = true;
    EXPECT_NO_THROW(Comm::SendWakeUpPulse(-1));
}
