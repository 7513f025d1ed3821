#pragma once
// The ECU data model: the engine-parameter and ADC-channel tables of the protocol variant in
// use, the decoding of answers into them and their display texts, the ECU option flags, the
// software identifier, and the recording of data lines with their export to a file.
// Text is UTF-8 here; the export file alone is Windows-1251.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/Comm.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

namespace EngineParam {

// ---- Parameter records and tables

struct TParam {
    std::uint8_t Offset = 0;  // answer position of the value's (first) byte, or of the flag's byte
    std::string Name;
    std::string Units;
    double Value = 0.0;
    std::string Format;  // display pattern; empty for flags and the knock-channel gain
    std::uint8_t Mask = 0;  // 0: numeric record; else the flag's bit
    bool Visible = true;
    bool HexView = false;
    bool NoValue = false;  // shown as "-"
};

using TParamArray = std::vector<TParam>;

constexpr std::uint8_t cnNone = 0;
constexpr std::uint8_t cnRussia83 = 1;
constexpr std::uint8_t cnEuro2 = 2;
constexpr std::uint8_t cnEuro3 = 3;

extern TParamArray Params;
extern TParamArray ADCParams;
extern std::uint8_t CONorm;

// Start values of the unit: empty tables, CONorm 0, no data lines, Separator TAB.
void Initialize();

// Empties and rebuilds Params and ADCParams for the current ECU address and CONorm, and
// remembers that variant for the decoders.
void BuildParameterTables();

// Writes the answer to 21 01 (data after the service identifier) into Params.
// The tables are decoded only with the formulas of the variant they were built for: when the
// ECU address or CONorm has changed since, every record is marked unavailable until the next
// rebuild. A record whose bytes lie past the end of a short answer is marked unavailable and
// keeps its last Value; a later answer that holds its bytes makes it available again.
void DecodeParameters(const Comm::TBuffer& Answer);

// The same for the answer to 21 03 and ADCParams (address 0x10 only).
void DecodeADCParams(const Comm::TBuffer& Answer);

// Value := 1.0 when every bit of the record's Mask is set in Raw, else 0.0.
void DecodeFlag(TParam& Record, std::uint8_t Raw);

// "-" when unavailable, "1234h" in hexadecimal view, the pattern for a number, "Да"/"Нет" for
// a flag.
std::string FormatParamValue(const TParam& Record);

// ---- ECU option flags and software identifier

struct TECUOptions {
    std::string Name;  // empty: the entry is not shown
    bool State = false;
};

extern std::array<TECUOptions, 16> ECUOptions;

// Entries 0-7 from bits 0-7 of First, 8-15 from bits 0-7 of Second; names by CONorm.
void FillECUOptions(std::uint8_t First, std::uint8_t Second);

// "Да" or "Нет".
void OptionStateText(bool State, std::string& Text);

struct TSoftwareId {
    std::string Family;      // at most 2 characters: "M1", "M7", "J5"
    std::string Separator1;  // one character, or empty when the text is too short
    std::string Config;      // at most 2 characters
    std::string Separator2;
    std::string Third;
};

// Splits the identifier by the character positions of the ECU address in use (IsAddress11).
// Positions count UTF-8 characters; parts past the end of a short text come out shorter or
// empty.
void ParseSoftwareId(const std::string& Text, TSoftwareId& Id);

// ---- Data-line recording and export

// The Values of Params in table order, then the elapsed milliseconds.
using TDataLine = std::vector<double>;
using TDataLines = std::vector<TDataLine>;

// Recorded lines 0..count-1, followed by empty ones; the length grows by 100 at a time.
extern TDataLines DataLines;
// Column separator of the export file.
extern char Separator;

// Records the Values of Params at index Count, with the milliseconds elapsed since Start (a
// Clock::Now() reading), and increments Count. The recording grows as memory allows.
void RecordDataLine(int& Count, Clock::Millis Start);

// The export's failure, with the operating-system error number.
class EInOutError : public Exception {
public:
    explicit EInOutError(int Code);
    int ErrorCode;
};

// Writes the header and every recorded line to FileName in Windows-1251, TAB-separated, CR LF
// after every line. The file is written beside the target and replaces it only when complete,
// so a failed export leaves an existing file as it was. Raises EInOutError; DataLines stays.
void SaveDataLines(const std::string& FileName);

}  // namespace EngineParam
