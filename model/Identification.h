#pragma once
// The ECU's identification: the rows of its answer to 1A 80 at either address, the vehicle
// records and option rows read after it at address 0x10, and the ECU type and emission norm
// that the parts of its software identifier name.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/Comm.h"

namespace Identification {

// ECU types, as the main window keeps them (FECUType) and the settings store them.
constexpr std::uint8_t etUnknown = 0;
constexpr std::uint8_t etBoschM154 = 1;
constexpr std::uint8_t etBoschMP7 = 2;
constexpr std::uint8_t etJanuary5 = 3;

// One row of the identification list: caption and value (UTF-8).
struct TInfoRow {
    std::string Name;
    std::string Value;
    friend bool operator==(const TInfoRow&, const TInfoRow&) = default;
};

struct TIdentification {
    std::vector<TInfoRow> Rows;  // in the order of the list
    std::string SoftwareId;      // the text of the row "Версия программного обеспечения"
};

// The rows of the answer to 1A 80: six at address 0x11 (At11), eight at address 0x10. A text
// that the answer's end cuts short gives the characters it holds; a byte of the programming
// date that is missing gives no digits.
TIdentification IdentificationRows(const Comm::TBuffer& Answer, bool At11);

// A vehicle record that address 0x10 answers to 21 LocalId with its text in R[1]..R[Last].
struct TVehicleRecord {
    std::uint8_t LocalId;
    const char* Name;
    std::uint16_t Last;
};

// In the order of their rows, after those of 1A 80.
extern const std::array<TVehicleRecord, 3> VehicleRecords;

// The record's row from its answer; a text cut short gives what it holds.
TInfoRow VehicleRecordRow(const TVehicleRecord& Record, const Comm::TBuffer& Answer);

// Fills EngineParam::ECUOptions from the option bytes R[1] and R[2] of the answer to 21 01 and
// gives one row per named entry, "Да" or "Нет". Nothing, and the options untouched, when the
// answer lacks either byte.
std::optional<std::vector<TInfoRow>> OptionRows(const Comm::TBuffer& Answer);

// The type of a software identifier's Family: "M1", "J5", "M7"; etUnknown for any other.
std::uint8_t ECUTypeOfFamily(const std::string& Family);

// The norm of its Config read as a whole number (leading blanks and a sign allowed); cnNone for
// a number without a norm, or a text that is no number.
std::uint8_t NormOfConfig(const std::string& Config);

}  // namespace Identification
