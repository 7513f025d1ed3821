#pragma once
// The adapter link: serial port operations, KWP2000 framing and exchange, result texts.
// Port failures raise Exception with a fixed Russian message; protocol outcomes are result codes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"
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

// The tester's own address on the K-line.
constexpr std::uint8_t TesterAddress = 0xF1;
// DrainLine stops reading after this long even while bytes keep coming.
constexpr Clock::Millis DrainLineLimit = 3000;
// The largest request a frame can carry (the long form's length byte).
constexpr std::size_t MaxRequestLength = 255;

// Port operations. Every one takes the handle the main window owns (-1: none open).
// Opens exclusively, 10400 baud 8N1, read time-outs 20 ms between bytes and 20 ms per byte plus
// 90 ms, the same for writes; drops pending input. A failing step closes the port again.
int OpenPort(const std::string& Name);
std::uint32_t SetBaudRate(int Port, std::uint32_t BaudRate);
void SetDTR(int Port, bool On);
void SetRTS(int Port, bool On);
void PurgeInput(int Port);
void WriteByte(int Port, std::uint8_t Value);
// 0 with TimedOut when nothing came within 110 ms.
std::uint8_t ReadByte(int Port, bool& TimedOut);
// Bytes heard until the line is silent for one read time-out, or DrainLineLimit has passed;
// saturates at 65535.
std::uint16_t DrainLine(int Port);
// Reads and drops Count bytes, in reads of at most 255; a short read ends it (no error).
void SkipEcho(int Port, std::uint32_t Count);
// Break (NormalAdapter) or RTS for 25 ms, then 25 ms of rest; the RTS pulse leaves RTS low.
void SendWakeUpPulse(int Port);
// One pulse, then WakeUpEchoLength := bytes back within one read of up to 8.
void MeasureWakeUpEcho(int Port);

// Framing and the exchange. A request holds 1 to MaxRequestLength service bytes; any other
// length raises std::length_error before the port is touched (and still empties the buffer).
// Purge, the pending pulse, the frame, then its echo (and the pulse's) skipped; empties Request.
void SendRequest(int Port, TBuffer& Request);
// Code erOk..erBadChecksum; Response holds the frame's data on erOk and is empty otherwise.
void ReceiveResponse(int Port, int& Code, TBuffer& Response);
// Result code; on erOk the buffer holds the answer's data without its response identifier.
// A frame without data and a negative answer with code 0 give erUnknownResponse.
int Exchange(int Port, TBuffer& Buffer);

// Russian status text of a result code (UTF-8).
std::string ResponseErrorText(int Code);
// Bytes First..Last of the buffer, converted from the ECU code page: a Windows-1251 string.
// A range that runs past the buffer's end is cut at its last byte.
std::string ResponseText(const TBuffer& Buffer, std::uint16_t First, std::uint16_t Last);

}  // namespace Comm
