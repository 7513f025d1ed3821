#pragma once
// The adapter link: serial port operations, KWP2000 framing and exchange, result texts.
// Port failures raise Exception with a fixed Russian message; protocol outcomes are result codes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace Comm {

using TBuffer = std::vector<std::uint8_t>;

// Result codes of an exchange; 1..255 is the ECU's negative response code.
constexpr int erOk = 0;
constexpr int erNoResponse = -1;
constexpr int erBadFormat = -2;
constexpr int erBadTarget = -3;
constexpr int erBadSource = -4;
constexpr int erBadChecksum = -5;
constexpr int erUnknownResponse = -6;
constexpr int erBadNegativeLength = -7;
constexpr int erBadNegativeSID = -8;
constexpr int erLineBusy = -9;

// Target address of every request and expected source of every answer: 0x10 or 0x11.
extern std::uint8_t ECUAddress;
// The next frame is preceded by a wake-up pulse.
extern bool WakeUpPending;
// Bytes the adapter returns for one wake-up pulse.
extern std::uint32_t WakeUpEchoLength;
// true: the pulse is a break condition; false: the pulse is made with the RTS line.
extern bool NormalAdapter;

bool IsAddress11();

// Start values of the unit, set once when the program starts (tests call it in set-up).
void Initialize();

// Port operations. Every one takes the handle the main window owns (-1: none open).
int OpenPort(const std::string& Name);
std::uint32_t SetBaudRate(int Port, std::uint32_t BaudRate);
void SetDTR(int Port, bool On);
void SetRTS(int Port, bool On);
void PurgeInput(int Port);
void WriteByte(int Port, std::uint8_t Value);
std::uint8_t ReadByte(int Port, bool& TimedOut);
std::uint16_t DrainLine(int Port);
void SkipEcho(int Port, std::uint32_t Count);
void SendWakeUpPulse(int Port);
void MeasureWakeUpEcho(int Port);

// Framing and the exchange.
void SendRequest(int Port, TBuffer& Request);
void ReceiveResponse(int Port, int& Code, TBuffer& Response);
int Exchange(int Port, TBuffer& Buffer);

// Russian status text of a result code (UTF-8).
std::string ResponseErrorText(int Code);
// Bytes First..Last of the buffer, converted from the ECU code page: a Windows-1251 string.
std::string ResponseText(const TBuffer& Buffer, std::uint16_t First, std::uint16_t Last);

}  // namespace Comm
