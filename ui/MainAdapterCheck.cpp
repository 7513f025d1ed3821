// The adapter test: the adapter's echo at 9600 baud, then the length of its wake-up echo.
#include "link/Comm.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/forms/Messages.h"
#include "ui/Main.h"

namespace Main {
namespace {

// The rate OpenPort gives the port and the link works at.
constexpr std::uint32_t LinkBaudRate = 10400;
constexpr std::uint8_t EchoProbe = 0xAA;

}  // namespace

std::uint32_t TMainForm::SetPortSpeed(std::uint32_t BaudRate)
{
    const std::uint32_t previous = Comm::SetBaudRate(FPort, BaudRate);
    Comm::SetRTS(FPort, FRTS);
    Comm::SetDTR(FPort, FDTR);
    Clock::Sleep(50);
    Comm::PurgeInput(FPort);
    return previous;
}

bool TMainForm::CheckAdapterEcho()
{
    std::uint32_t previous = LinkBaudRate;
    try {
        previous = SetPortSpeed(9600);
        // The plain port calls: a write or read that fails counts as no echo.
        SerialPort::Backend& port = SerialPort::Current();
        std::size_t count = 0;
        port.Write(FPort, &EchoProbe, 1, count);
        std::uint8_t echo = 0;
        const bool ok = port.Read(FPort, &echo, 1, count) && count == 1 && echo == EchoProbe;
        SetPortSpeed(previous);
        return ok;
    } catch (...) {
        // Left at 9600 baud, the port would garble every later exchange.
        try {
            Comm::SetBaudRate(FPort, previous);
        } catch (...) {
        }
        throw;
    }
}

void TMainForm::AdapterTestExecute(Forms::TAction*)
{
    Comm::PurgeInput(FPort);
    std::string text = "Адаптер функционирует нормально.";
    Forms::TMsgIcon icon = Forms::TMsgIcon::Information;
    if (CheckAdapterEcho()) {
        Comm::MeasureWakeUpEcho(FPort);
        if (Comm::WakeUpEchoLength == 0) {
            text = "Не формируется импульс Wakeup. Проверьте схему адаптера.";
            icon = Forms::TMsgIcon::Warning;
            Comm::WakeUpEchoLength = 1;
        }
    } else {
        text = "Адаптер не обнаружен, или не функционирует.\n\r\n\r"
               "Проверьте наличие питания адаптера, надежность\n\r"
               "подключения к последовательному порту, а также\n\r"
               "исправность самого адаптера.";
        icon = Forms::TMsgIcon::Warning;
    }
    Forms::MessageBox(text, icon);
}

}  // namespace Main
