#pragma once
// The virtual ECU: a model of the engine control units the program talks to, at address 0x10
// ("BOSCH M1.5.4", "Январь 5.х") and 0x11 ("BOSCH MP7.0H"). Its core knows no transport and no
// clock: a frame goes in with the time it ended, the answer frame and its timing come out.
// ECUOnLine puts it behind the simulated line; tools/ecu-sim puts it behind a pseudo-terminal.
// It builds its answers from its own tables, not from the program's code, so a test that drives
// the link against it checks both.
//
// Using it in a test:
//
//     Sim::Line line;
//     Sim::VirtualECU ecu(Sim::TVariant::MP70H);
//     Sim::ECUOnLine onLine(line, ecu);
//     Comm::Initialize();
//     Comm::ECUAddress = 0x11;
//     int port = Comm::OpenPort("COM1");
//
//     ecu.SetSoftwareId("M7", "08");                       // content
//     ecu.SetTroubleCodes({{0x0102, 0xE0}});
//     ecu.SetNegative(0x22, 0x21);                         // switches: 7F 21 22 to every 21 ..
//     Comm::TBuffer b{0x81};                               // WakeUpPending is set: pulse first
//     Comm::Exchange(port, b);                             // C1 EF 8F
//     ecu.Requests().back();                               // the log: Bytes{0x81}
//
// How it behaves, as a KWP2000 ECU on the K-line does:
// - It hears frames to its own address from the tester (0xF1) with a right checksum; it logs
//   every other frame and never answers one.
// - A wake-up pulse arms StartCommunication for the next frame (whatever that frame is). 81 after
//   the pulse starts the session, or starts it anew, with the default timing, and is answered
//   C1 EF 8F; an 81 without the pulse is not answered. Without a session nothing else is answered.
// - 82 is answered C2 and ends the session; ECUReset (11 01; 11 90 at 0x11) is answered 51 mode,
//   ends the session and hands every output back to the ECU, as the unit restarts.
// - The session also ends when no request arrives within P3max of the end of the last answer:
//   5000 ms, or what AccessTimingParameters (83 03 ..) set, in steps of 250 ms.
// - A service that the variant does not offer gets 7F SID 11; a local identifier, address or
//   group it does not know 7F SID 31; a wrong length or sub-function 7F SID 12; I/O control and
//   routines while the ECU is locked 7F SID 22. 3E 02 (no answer wanted) is not answered.
// - Answers of up to 63 data bytes go in the short form, longer ones in the long form.
// The services and the layouts of their answers are listed at Receive.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/KLineFrame.h"
#include "sim/SimulatedLine.h"

namespace Sim {

enum class TVariant {
    M154,   // "BOSCH M1.5.4", address 0x10, software id "M1.05.01" (Евро-2)
    J5,     // "Январь 5.х", address 0x10, software id "J5.13.01" (Россия-83)
    MP70H,  // "BOSCH MP7.0H", address 0x11, software id "M7 - 05 - 01" (Евро-2)
};

std::uint8_t AddressOf(TVariant variant);

// Text in the ECU's code page: ASCII as it is, the Cyrillic letters where CP866 has them (А-п
// 0x80-0xAF, р-я 0xE0-0xEF, Ё 0xF0, ё 0xF1); any other character becomes '?'. Input is UTF-8.
Bytes ECUText(std::string_view utf8);

// The text fields of the identification. Positions are answer positions R[i] (R[0] is the
// echoed option or local identifier).
enum class TField {
    // address 0x10, answer to 1A 80
    VIN,                   // R[1..19], written by 3B 90
    CatalogueNumber,       // R[20..35]
    SerialNumber,          // R[36..45]
    SoftwareSerialNumber,  // R[46..55]; at 0x11 R[40..49]
    EngineType,            // R[56..70]; at 0x11 R[1..17]
    SparePartsCode,        // R[71..77], written by 3B 98
    ProgrammingDate,       // R[78..87], text "dd.mm.yyyy"; at 0x11 four BCD bytes R[56..59]
    SoftwareVersion,       // R[88..95]; at 0x11 R[18..29]: the software identifier
    // address 0x10, answers to 21 A1, 21 A2, 21 A3 (R[1] on), written by 3B A1, A2, A3
    BodyNumber,            // 7
    EngineNumber,          // 7
    ProductionDate,        // 10
    // address 0x11, answer to 1A 80
    ECUSerialNumber,       // R[30..39]
    ECUKind,               // R[50..55]
};

struct TTroubleCode {
    std::uint16_t Code = 0;      // 0x0102 is P0102
    std::uint8_t Status = 0;     // bit 7 lamp, bit 6 current, bit 5 stored
    // The answer to 17 hi lo, R[5] to R[9]:
    std::uint8_t LampCountdown = 0;  // bits 0-3 a count, bit 4: the count is in half seconds
    std::uint8_t ActiveTime = 0;     // half seconds in this cycle; 255: more than two minutes
    std::uint8_t LampOffCycles = 0;  // bits 0-3
    std::uint8_t EraseCycles = 0;    // bits 0-3
    std::uint8_t Occurrences = 1;
};

// What garbling does to an answer frame (the checksum is made right again after the first
// three, so each fault comes alone).
enum class TGarble {
    None,
    Format,    // bits 7-6 of the format byte set to 11
    Target,    // 0xF0 in place of 0xF1
    Source,    // the other ECU address (0x10 <-> 0x11)
    Checksum,  // checksum plus one
};

enum class TOutcome {
    Answered,
    NoAnswerWanted,  // 3E 02
    Silenced,        // handled, the answer withheld (the silence switch)
    NotForMe,        // another target, or a source other than the tester
    BadChecksum,
    NotWokenUp,      // 81 without the pulse before it
    NoSession,
};

// One frame the ECU saw, in order.
struct TRequest {
    Millis Time = 0;  // end of the frame
    std::uint8_t Target = 0;
    std::uint8_t Source = 0;
    Bytes Data;  // service identifier first
    bool ChecksumOk = false;
    bool WokenUp = false;  // a wake-up pulse came right before it
    TOutcome Outcome = TOutcome::NotForMe;
    Bytes Answer;  // the answer's data (SID first), before garbling; empty when none
};

// The answer to one frame.
struct TReply {
    Bytes Frame;       // as it goes on the line; empty: no answer
    Millis Delay = 0;  // from the end of the request to the first byte
    Millis Gap = 0;    // between two of its bytes
    std::vector<TTimedByte> Timed() const;
};

// Bytes the line should carry from `at` on, whatever the tester does.
using TTrafficSink = std::function<void(Millis at, const std::vector<TTimedByte>& bytes)>;

class VirtualECU {
public:
    explicit VirtualECU(TVariant variant = TVariant::M154);

    TVariant Variant() const { return variant_; }
    std::uint8_t Address() const { return address_; }

    // ---- The transport's side
    // A wake-up pulse (break or RTS) ended at `end`.
    void WakeUp(Millis end);
    // One complete frame that ended at `end`.
    //
    // Services and answers (answer data, SID first; R[i] counts after the SID):
    //   81            C1 EF 8F
    //   82            C2
    //   83 00 / 02    C3 00 / C3 02 and P2min P2max P3min P3max P4min (limits / in force)
    //   83 01         C3 01, the default timing;  83 03 p2min p2max p3min p3max p4min: C3 03
    //   3E, 3E 01     7E;  3E 02 no answer
    //   1A 80         5A 80 and the identification (TField, SetIdentificationBytes)
    //   21 id         61 id and the record (Record): 01 live data at both addresses; at 0x10
    //                 03 ADC block, A0 lock state, A1 A2 A3 body number, engine number and
    //                 production date
    //   23 40 00 c s  (0x11) 63 and s bytes of the ADC page from channel c (SetADCChannel)
    //   3B id text    (0x10) 7B id; 90 (19 bytes) VIN, 98 (7) spare-parts code, A1 A2 (7),
    //                 A3 (10); stored where 1A 80 and 21 A1..A3 read them
    //   30 id p ..    70 id p and the state: outputs 1-6, 9-13 (0x10) take 00, 01, 06 s;
    //                 0x41, 0x42 (0x10) and 0x70 (0x11) 00, 01, 04, 07 v; 0x61 (0x10) 00, 01,
    //                 08 p, and 08 also puts p into R[10] of the live data; 0x31 (0x11), the
    //                 idle-regulator test: 06 starts it, 01 answers 70 31 01 desired current
    //                 (IdleRegulatorTest), 00 ends it. 00 answers no state.
    //   31 10 ..      (0x11) 71 10
    //   11 01, 11 90  51 01, 51 90 (11 90 at 0x11 only)
    //   18 00 FF 00   58 n, then hi lo status of each stored code
    //   14 FF 00      54 FF 00, and the stored codes are gone
    //   17 hi lo      (0x11) 57 01 hi lo status 00, then R[5..9] of TTroubleCode; 57 00 for a
    //                 code not stored
    TReply Receive(const TFrame& frame, Millis end);

    // ---- State
    bool SessionStarted() const { return started_; }
    // The value an I/O control local identifier is held at by the tester; nullptr while the ECU
    // controls it.
    const Bytes* Controlled(std::uint8_t localId) const;
    bool IdleRegulatorTestRunning() const { return idleTestRunning_; }
    // P3max of the session in force, in milliseconds.
    Millis SessionTimeout() const;

    // ---- Content
    // A text field, converted by ECUText, padded with blanks or cut to its width. A field that
    // the variant does not have throws std::invalid_argument.
    void SetText(TField field, std::string_view utf8);
    Bytes Field(TField field) const;
    // The software identifier: at 0x10 family "." config "." third (8 characters), at 0x11
    // family " - " config " - " third (12). Config "05" reads as Евро-2, "13" as Россия-83...
    void SetSoftwareId(std::string_view family, std::string_view config,
                       std::string_view third = "01");
    // Text "dd.mm.yyyy" at 0x10; BCD century, year, month, day at 0x11.
    void SetProgrammingDate(unsigned day, unsigned month, unsigned year);
    // Raw bytes of the answer to 1A 80 from position R[position] on (position 1 or more).
    void SetIdentificationBytes(std::size_t position, const Bytes& bytes);
    const Bytes& Identification() const { return identification_; }

    // Records of 21 id, from R[1] on. The ids the variant lacks throw std::invalid_argument.
    Bytes& Record(std::uint8_t localId);
    // Raw bytes of a record from R[position] on (position 1 or more); it grows to hold them.
    void SetRecordBytes(std::uint8_t localId, std::size_t position, const Bytes& bytes);
    // Live data R[1], R[2] at 0x10.
    void SetOptionBytes(std::uint8_t first, std::uint8_t second);
    // Live data: at 0x10 the engine-stopped flag (R[3] bit 0) and the speeds R[12], R[13]; at
    // 0x11 the speeds R[16], R[20].
    void SetEngineRunning(bool running);
    // At 0x10 R[1] bit 5 of the answer to 21 A0; at 0x11 R[33] bit 0 of the live data. A locked
    // ECU refuses I/O control and routines.
    void SetLocked(bool locked);
    // One byte of the ADC page that 23 40 00 c reads (0x11).
    void SetADCChannel(std::uint8_t channel, std::uint8_t raw);

    // At most 84 codes (one answer frame); more throw std::length_error.
    void SetTroubleCodes(std::vector<TTroubleCode> codes);
    const std::vector<TTroubleCode>& TroubleCodes() const { return codes_; }

    // Answers to 30 31 01: the desired position, and the current positions one report after
    // another from the start of the test (the last one repeats).
    struct TIdleRegulatorTest {
        std::uint8_t Desired = 37;
        std::vector<std::uint8_t> Current{37};
    } IdleRegulatorTest;

    // This request (exact bytes) gets these answer data in place of the service's own; the
    // service still does what it does (81 starts the session, 14 clears the codes).
    void SetAnswer(const Bytes& request, const Bytes& answerData);

    // ---- Switches
    // The ECU goes on handling what it hears but sends nothing.
    void SetSilent(bool on) { silent_ = on; }
    bool Silent() const { return silent_; }
    // Garbles the answers to one service, or to all of them (no sid); TGarble::None stops it.
    void SetGarble(TGarble kind, std::optional<std::uint8_t> sid = std::nullopt);
    // 7F SID code to one service, or to all of them, in place of what it would do (a refused
    // request changes nothing).
    void SetNegative(std::uint8_t code, std::optional<std::uint8_t> sid = std::nullopt);
    // 7F SID code to every request that begins with these bytes: {0x21, 0xA2} refuses 21 A2.
    void Refuse(const Bytes& requestStart, std::uint8_t code = 0x11);
    // Ends every negative answer, refusal, garbling and raw answer (SetAnswer) that was set.
    void ClearFaults();
    // Time from the end of a request to the answer (P2), and between answer bytes (P1).
    void SetAnswerDelay(Millis ms) { delay_ = ms; }
    void SetByteGap(Millis ms) { gap_ = ms; }
    // Whether the session ends after P3max without a request (on at start).
    void SetSessionTimeout(bool on) { sessionTimeout_ = on; }
    // Stray bytes on the line from `at` on, `gap` apart.
    void Traffic(Millis at, const Bytes& bytes, Millis gap = 0);
    // Where Traffic goes; bytes sent before a sink is set wait for it.
    void SetTrafficSink(TTrafficSink sink);

    // ---- The log of every frame it saw
    const std::vector<TRequest>& Log() const { return log_; }
    // The data of the frames it heard (its address, from the tester, checksum right).
    std::vector<Bytes> Requests() const;
    void ClearLog() { log_.clear(); }

private:
    using TTiming = std::array<std::uint8_t, 5>;  // P2min P2max P3min P3max P4min

    std::optional<Bytes> Service(const Bytes& request, bool& endsSession);
    std::optional<Bytes> Refused(const Bytes& request) const;
    Bytes StartCommunication();
    Bytes TimingParameters(const Bytes& request);
    Bytes TesterPresent(const Bytes& request, bool& answer);
    Bytes ReadIdentification(const Bytes& request);
    Bytes ReadLocalData(const Bytes& request);
    Bytes ReadMemory(const Bytes& request);
    Bytes WriteLocalData(const Bytes& request);
    Bytes IOControl(const Bytes& request);
    Bytes StartRoutine(const Bytes& request);
    Bytes Reset(const Bytes& request, bool& endsSession);
    Bytes ReadCodes(const Bytes& request);
    Bytes ClearCodes(const Bytes& request);
    Bytes CodeStatus(const Bytes& request);
    TGarble GarbleFor(std::uint8_t sid) const;
    Bytes Garbled(Bytes frame, TGarble kind) const;
    bool Locked() const;
    Bytes& FieldTarget(std::uint8_t record);

    TVariant variant_;
    std::uint8_t address_;

    bool woken_ = false;
    bool started_ = false;
    Millis lastActivity_ = 0;
    TTiming timing_;
    std::map<std::uint8_t, Bytes> controls_;
    bool idleTestRunning_ = false;
    std::size_t idleReports_ = 0;

    Bytes identification_;  // R[1] on
    std::map<std::uint8_t, Bytes> records_;
    Bytes adcPage_ = Bytes(256, 0);
    std::vector<TTroubleCode> codes_;
    std::map<Bytes, Bytes> answers_;

    bool silent_ = false;
    std::map<int, TGarble> garble_;         // sid, or -1 for all
    std::map<int, std::uint8_t> negative_;  // sid, or -1 for all
    std::vector<std::pair<Bytes, std::uint8_t>> refused_;
    Millis delay_ = 5;
    Millis gap_ = 0;
    bool sessionTimeout_ = true;
    TTrafficSink sink_;
    std::vector<std::pair<Millis, std::vector<TTimedByte>>> traffic_;

    std::vector<TRequest> log_;
};

// The virtual ECU on the far side of the simulated line: frames and wake-up pulses go to it,
// its answers and its traffic come back on the line. Detaches itself when destroyed.
class ECUOnLine final : public Peer {
public:
    ECUOnLine(Line& line, VirtualECU& ecu);
    ~ECUOnLine() override;
    ECUOnLine(const ECUOnLine&) = delete;
    ECUOnLine& operator=(const ECUOnLine&) = delete;

    void FrameWritten(Line& line, const TFrame& frame, Millis end) override;
    void WakeUp(Line& line, Millis end) override;

private:
    Line& line_;
    VirtualECU& ecu_;
};

}  // namespace Sim
