#pragma once
// The ECU's answers about its stored trouble codes: the list (18 00 FF 00) and the details of one
// code (17 hi lo), read into plain values and the texts the trouble-code view shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/Comm.h"

namespace TroubleCodes {

// Status byte of a code.
constexpr std::uint8_t stLamp = 0x80;     // the code switches the warning lamp on
constexpr std::uint8_t stCurrent = 0x40;  // column "Текушая"
constexpr std::uint8_t stStored = 0x20;   // column "Сохраненная"

// One listed code.
struct TCodeEntry {
    std::uint8_t Hi = 0;
    std::uint8_t Lo = 0;
    std::uint8_t Status = 0;

    std::uint16_t Value() const { return static_cast<std::uint16_t>(Hi * 256 + Lo); }
    bool Current() const { return (Status & stCurrent) != 0; }
    bool Stored() const { return (Status & stStored) != 0; }
    friend bool operator==(const TCodeEntry&, const TCodeEntry&) = default;
};

// The codes of an answer to 18 00 FF 00 in the ECU's order: R[0] codes of three bytes each
// (high, low, status). Nothing when the answer lacks its count or any announced code; bytes
// after the last code are not read.
std::optional<std::vector<TCodeEntry>> CodeList(const Comm::TBuffer& Answer);

// The code's four upper-case hexadecimal digits, without the letter: "0102".
std::string CodeDigits(const TCodeEntry& Code);

// "Да" or "Нет".
std::string YesNoText(bool Flag);

// The word that follows a count of cycles: "цикл", "цикла" or "циклов".
std::string CyclesWord(std::uint8_t Count);

// The lines of one code's details, chosen by its Status and read from R[5] to R[9] of the
// answer to 17 hi lo: two or three. Nothing when the answer is shorter than ten bytes (a code
// the ECU no longer keeps answers with its count 0 alone), whatever the status.
std::optional<std::vector<std::string>> DetailLines(std::uint8_t Status, const Comm::TBuffer& Answer);

}  // namespace TroubleCodes
