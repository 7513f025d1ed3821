/*
 * Carries a KWP2000 request and its answer over a serial port, through the backend that
 * SerialPort::Current() supplies. Exchange hands its buffer to SendRequest, which purges the
 * input, sends a pending pulse, writes the frame and reads off the echo; ReceiveResponse then
 * checks the frame that comes back, and Exchange turns it into success or a result code. The
 * address, wake-up and adapter settings are namespace variables shared by these calls, so they
 * must be set before a request goes out. Apart from the break, a failed port call throws, while
 * silence and malformed answers come back as codes.
 */
#include "link/Comm.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "link/Decode.h"
#include "platform/SerialPort.h"

namespace Comm {

std::uint8_t ECUAddress = 0;
bool WakeUpPending = true;
std::uint32_t WakeUpEchoLength = 1;
bool NormalAdapter = false;

bool IsAddress11() { return ECUAddress == 0x11; }

void Initialize()
{
    // Zero is neither 0x10 nor 0x11, so an address has to be chosen before the first request;
    // until then IsAddress11 returns false.
    ECUAddress = 0;
    WakeUpPending = true;
    WakeUpEchoLength = 1;
    NormalAdapter = false;
}

namespace {

const char* const ReadFailed = "Ошибка чтения из порта.";
const char* const PurgeFailed = "Оибка при очистке буфера обмена данными";
const char* const GetStateFailed = "Оибка при получении параметров порта";

constexpr std::uint8_t PositiveBit = 0x40;
constexpr std::uint8_t NegativeResponse = 0x7F;
// The short form keeps the length in the low six bits of the format byte: 0x80 + 63 is 0xBF, while
// 64 would spill into the top two bits.
constexpr std::size_t ShortFormMax = 63;
// One read of the echo takes at most this many bytes (the scratch buffer of SkipEcho).
constexpr std::size_t EchoChunk = 255;

SerialPort::Backend& Port() { return SerialPort::Current(); }

// Returns how many bytes came. Fewer than count, or none, is not an error here: the callers take
// it as a time-out, and only a failed read throws.
std::size_t Read(int port, std::uint8_t* data, std::size_t count)
{
    std::size_t got = 0;
    if (!Port().Read(port, data, count, got))
        throw Exception(ReadFailed);
    return got;
}

// Frees the handle of a port that OpenPort cannot hand out, then raises.
[[noreturn]] void CloseAndRaise(int port, const char* message)
{
    Port().Close(port);
    throw Exception(message);
}

// Puts a header before the data and a checksum after it, the sum of all earlier bytes modulo 256.
// With ECUAddress 0x10 the data 21 01 becomes 82 10 F1 21 01 A5.
TBuffer BuildFrame(const TBuffer& data)
{
    const std::size_t n = data.size();
    TBuffer frame;
    frame.reserve(n + 5);
    if (n <= ShortFormMax) {
        frame = {static_cast<std::uint8_t>(0x80 + n), ECUAddress, TesterAddress};
    } else {
        // Zero length bits in the format byte announce the separate length byte. The cast loses
        // nothing because SendRequest refuses more than 255 bytes.
        frame = {0x80, ECUAddress, TesterAddress, static_cast<std::uint8_t>(n)};
    }
    frame.insert(frame.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (const std::uint8_t b : frame)
        sum = static_cast<std::uint8_t>(sum + b);
    frame.push_back(sum);
    return frame;
}

// Empties the request however SendRequest ends.
struct ClearOnExit {
    TBuffer& buffer;
    ~ClearOnExit() { buffer.clear(); }
};

}  // namespace

int OpenPort(const std::string& Name)
{
    const int port = Port().Open(Name);
    if (port == -1)
        throw Exception("Невозможно инициализировать порт " + Name);

    SerialPort::TState state;
    if (!Port().GetState(port, state))
        CloseAndRaise(port, GetStateFailed);
    state.BaudRate = 10400;
    state.ByteSize = 8;
    // These zeros are codes, not counts: no parity and one stop bit.
    state.Parity = 0;
    state.StopBits = 0;
    if (!Port().SetState(port, state))
        CloseAndRaise(port, "Невозможно установить параметры порта");

    SerialPort::TTimeouts timeouts;
    if (!Port().GetTimeouts(port, timeouts))
        CloseAndRaise(port, "Невозможно получить временные интервалы работы порта");
    // A read of n bytes may take 20 * n + 90 ms in total, so 110 ms for one byte and 5190 ms for
    // 255. Once a byte has come, a gap of more than 20 ms ends the read sooner.
    timeouts.ReadInterval = 20;
    timeouts.ReadTotalMultiplier = 20;
    timeouts.ReadTotalConstant = 90;
    timeouts.WriteTotalMultiplier = 20;
    timeouts.WriteTotalConstant = 90;
    if (!Port().SetTimeouts(port, timeouts))
        CloseAndRaise(port, "Невозможно установить временные интервалы работы порта");

    // Done last, so that bytes which arrived while the port was still being configured are dropped
    // too.
    if (!Port().PurgeInput(port))
        CloseAndRaise(port, PurgeFailed);
    return port;
}

// Changes the speed alone and returns the previous one, which lets a caller restore it later.
std::uint32_t SetBaudRate(int Port, std::uint32_t BaudRate)
{
    SerialPort::TState state;
    // The parameter Port hides the function of the same name, hence the qualified call here and in
    // the functions below.
    if (!Comm::Port().GetState(Port, state))
        throw Exception(GetStateFailed);
    const std::uint32_t previous = state.BaudRate;
    state.BaudRate = BaudRate;
    if (!Comm::Port().SetState(Port, state))
        throw Exception("Невозможно установить скорость передачи данных");
    return previous;
}

void SetDTR(int Port, bool On)
{
    if (!Comm::Port().SetLine(Port, SerialPort::TLine::DTR, On))
        throw Exception("Ошибка установки сигнала DTR");
}

void SetRTS(int Port, bool On)
{
    if (!Comm::Port().SetLine(Port, SerialPort::TLine::RTS, On))
        throw Exception("Ошибка установки сигнала RTS");
}

void PurgeInput(int Port)
{
    if (!Comm::Port().PurgeInput(Port))
        throw Exception(PurgeFailed);
}

void WriteByte(int Port, std::uint8_t Value)
{
    std::size_t written = 0;
    if (!Comm::Port().Write(Port, &Value, 1, written))
        throw Exception("Ошибка записи в порт.");
}

// A received zero byte and silence both return 0, so TimedOut must be checked before the value is
// used.
std::uint8_t ReadByte(int Port, bool& TimedOut)
{
    std::uint8_t value = 0;
    TimedOut = Read(Port, &value, 1) == 0;
    return TimedOut ? 0 : value;
}

std::uint16_t DrainLine(int Port)
{
    // Bounded in time, so a line with steady traffic cannot hold the program, and the count
    // saturates, so it never wraps round to "silent".
    const Clock::Millis start = Clock::Now();
    std::uint16_t count = 0;
    for (;;) {
        bool timedOut = false;
        ReadByte(Port, timedOut);
        if (timedOut)
            break;
        if (count < std::numeric_limits<std::uint16_t>::max())
            ++count;
        // Tested only after a byte has come, so the call can outlast the limit by about one read
        // time-out.
        if (Clock::Now() - start >= DrainLineLimit)
            break;
    }
    return count;
}

void SkipEcho(int Port, std::uint32_t Count)
{
    // The whole count, in reads of at most one scratch buffer; a short read means the rest of
    // the echo is not coming, so it ends the skip.
    std::array<std::uint8_t, EchoChunk + 1> scratch{};
    std::uint32_t left = Count;
    for (;;) {
        // A Count of 600 is read as 255, 255 and 90. A Count of 0 makes one read of zero bytes and
        // returns.
        const std::size_t chunk = std::min<std::size_t>(left, EchoChunk);
        const std::size_t got = Read(Port, scratch.data(), chunk);
        left -= static_cast<std::uint32_t>(got);
        if (left == 0 || got < chunk)
            return;
    }
}

void SendWakeUpPulse(int Port)
{
    if (NormalAdapter)
        Comm::Port().SetBreak(Port, true);  // the break's outcome is not examined
    else
        SetRTS(Port, true);
    Clock::Sleep(25);
    if (NormalAdapter)
        Comm::Port().SetBreak(Port, false);
    else
        SetRTS(Port, false);
    // SendRequest writes the frame as soon as this returns, so the rest after the pulse has to be
    // waited out here.
    Clock::Sleep(25);
}

// Counts whatever the port delivers after the pulse, so the input should be empty beforehand. The
// result is 0 for an adapter that returns nothing and never more than 8.
void MeasureWakeUpEcho(int Port)
{
    SendWakeUpPulse(Port);
    std::array<std::uint8_t, 8> scratch{};
    WakeUpEchoLength = static_cast<std::uint32_t>(Read(Port, scratch.data(), scratch.size()));
}

void SendRequest(int Port, TBuffer& Request)
{
    // Set up before the length check, so that a refused request and a port exception also leave
    // the caller's buffer empty.
    const ClearOnExit clear{Request};
    if (Request.empty() || Request.size() > MaxRequestLength)
        throw std::length_error("KWP2000 request of " + std::to_string(Request.size()) +
                                " bytes cannot be framed");
    // Bytes left from earlier traffic would be counted as echo, and the rest of the real echo
    // would then be read as the answer.
    PurgeInput(Port);
    const TBuffer frame = BuildFrame(Request);
    // The flag is not cleared yet: it is needed again below to count the pulse's echo, and if a
    // write throws, the pulse stays pending for the next request.
    if (WakeUpPending)
        SendWakeUpPulse(Port);
    for (const std::uint8_t b : frame)
        WriteByte(Port, b);
    // A two-byte request makes a frame of 6 bytes, so with a pulse echo of 1 the skip is 7. The
    // sum is 64 bits wide so that a large WakeUpEchoLength cannot wrap it.
    std::uint64_t echo = frame.size();
    if (WakeUpPending) {
        echo += WakeUpEchoLength;
        WakeUpPending = false;
    }
    SkipEcho(Port, static_cast<std::uint32_t>(
                       std::min<std::uint64_t>(echo, std::numeric_limits<std::uint32_t>::max())));
}

// Checks each header byte as it arrives, so a wrong one returns at once without waiting for the
// rest of the frame.
void ReceiveResponse(int Port, int& Code, TBuffer& Response)
{
    Response.clear();
    Code = erOk;
    // One byte of the answer; a time-out ends the answer with erNoResponse.
    const auto next = [&](std::uint8_t& value) {
        bool timedOut = false;
        value = ReadByte(Port, timedOut);
        if (timedOut)
            Code = erNoResponse;
        return !timedOut;
    };
    // The first failing check decides; the bytes after it stay unread.
    const auto fail = [&](int code) { Code = code; };

    std::uint8_t format = 0, target = 0, source = 0;
    if (!next(format))
        return;
    // The top two bits must be 10 and the low six are the length: 0x83 passes and announces 3 data
    // bytes, 0xC3 is refused.
    if ((format & 0xC0) != 0x80)
        return fail(erBadFormat);
    if (!next(target))
        return;
    if (target != TesterAddress)
        return fail(erBadTarget);
    if (!next(source))
        return;
    if (source != ECUAddress)
        return fail(erBadSource);

    std::uint8_t sum = static_cast<std::uint8_t>(format + target + source);
    std::uint8_t length = format & 0x3F;
    if (length == 0) {  // the long form: a length byte follows
        if (!next(length))
            return;
        sum = static_cast<std::uint8_t>(sum + length);
    }
    // Collected apart from Response, which is filled only once the checksum matches; a caller
    // never sees part of a frame.
    TBuffer data(length);
    for (std::uint8_t& b : data) {
        if (!next(b))
            return;
        sum = static_cast<std::uint8_t>(sum + b);
    }
    std::uint8_t checksum = 0;
    if (!next(checksum))
        return;
    if (checksum != sum)
        return fail(erBadChecksum);
    Response = std::move(data);
}

int Exchange(int Port, TBuffer& Buffer)
{
    // Saved now because SendRequest empties the buffer and ReceiveResponse refills it with the
    // answer.
    const std::uint8_t sid = Buffer.empty() ? 0 : Buffer[0];
    SendRequest(Port, Buffer);  // refuses an empty request before sid is used
    int code = erOk;
    ReceiveResponse(Port, code, Buffer);
    if (code != erOk)
        return code;

    // A long-form frame may carry no data at all: no response identifier, so no success.
    if (Buffer.empty())
        return erUnknownResponse;
    // A request 0x21 is confirmed by 0x61. The identifier is removed so that the answer's data
    // starts at index 0.
    if (Buffer[0] == (sid | PositiveBit)) {
        Buffer.erase(Buffer.begin());
        return erOk;
    }
    if (Buffer[0] != NegativeResponse)
        return erUnknownResponse;
    // Must come before the reads of Buffer[1] and Buffer[2], which a shorter answer does not have.
    if (Buffer.size() != 3)
        return erBadNegativeLength;
    if (Buffer[1] != sid)
        return erBadNegativeSID;
    // A negative answer with code 0 must not read as success.
    if (Buffer[2] == 0)
        return erUnknownResponse;
    // 7F 21 12 in answer to request 0x21 returns 0x12, and the three bytes stay in the buffer.
    return Buffer[2];
}

// Negative codes are found on this side of the link, positive ones are sent by the ECU. erOk has
// no case of its own and would get the default text, so call this for failures only.
std::string ResponseErrorText(int Code)
{
    switch (Code) {
    case erNoResponse: return "Ожидание ответа контроллера...";
    case erBadFormat: return "Получен ответ с неправильным форматом";
    case erBadTarget: return "Получен ответ с неправильным адресом приемника";
    case erBadSource: return "Получен ответ с неправильным адресом источника";
    case erBadChecksum: return "Неверная контрольная сумма полученного ответа";
    case erUnknownResponse: return "Получен неизвестный ответ на запрос";
    case erBadNegativeLength: return "Неправильная длина отрицательного ответа";
    case erBadNegativeSID: return "Неправильный идентификатор запроса в отрицательном ответе";
    case erLineBusy: return "Ожидание завершения сеанса обмена данными с АПС...";
    case 0x10: return "Запрос отклонен по неизвестной причине";
    case 0x11: return "Запрос не поддерживается";
    case 0x12: return "Неподдерживаемые аргументы запроса или их формат";
    case 0x21: return "Контроллер занят и не может выполнить запрос";
    case 0x22: return "Неверные условия выполнения запроса";
    case 0x23: return "Запрос принят, но действие еще не выполнено";
    case 0x31: return "Недопустимые значения аргументов запроса";
    case 0x72: return "Передача данных прервана по неизвестной причине";
    case 0x77: return "Неверная контрольная сумма принятого запроса";
    default: return "Не декларированный ответ на запрос. Обратитесь к разработчику";
    }
}

std::string ResponseText(const TBuffer& Buffer, std::uint16_t First, std::uint16_t Last)
{
    if (Last < First || First >= Buffer.size())
        return {};
    // First < size has ruled out an empty buffer, so size - 1 cannot wrap. With 10 bytes, First 2
    // and Last 20, end is 10 and bytes 2 to 9 are converted.
    const std::size_t end = std::min<std::size_t>(Last, Buffer.size() - 1) + 1;
    return Decode::ECUTextToWin(std::string(Buffer.begin() + First, Buffer.begin() + end));
}

}  // namespace Comm
