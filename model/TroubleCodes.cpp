/*
 * Decodes the list of trouble codes and explains one code's state in Russian sentences. CodeList
 * and DetailLines each check the answer's length before indexing it and return nullopt when it is
 * too short. DetailLines combines a status byte with counters from its answer, and the status bits
 * decide which counters are read at all.
 */
#include "model/TroubleCodes.h"

#include <cstdio>

namespace TroubleCodes {

namespace {

// The details are made of R[5] to R[9].
constexpr std::size_t DetailsLength = 10;

}  // namespace

std::optional<std::vector<TCodeEntry>> CodeList(const Comm::TBuffer& Answer)
{
    // Byte 0 is the number of codes, each taking three bytes, so two codes need at least 7 bytes.
    // A count of 0 gives an empty list rather than nullopt, and bytes beyond the last code are
    // ignored.
    if (Answer.empty() || Answer.size() < 1 + 3 * static_cast<std::size_t>(Answer[0]))
        return std::nullopt;
    std::vector<TCodeEntry> codes;
    codes.reserve(Answer[0]);
    // Counting from 1 skips the count byte: code 1 takes bytes 1-3, code 2 takes bytes 4-6.
    for (std::size_t i = 1; i <= Answer[0]; ++i)
        codes.push_back({Answer[3 * i - 2], Answer[3 * i - 1], Answer[3 * i]});
    return codes;
}

std::string CodeDigits(const TCodeEntry& Code)
{
    // Four digits and the terminating null. Bytes 0x01 and 0x02 give "0102", the form in which
    // DTCodeTable keeps its codes.
    char digits[5];
    std::snprintf(digits, sizeof digits, "%02X%02X", Code.Hi, Code.Lo);
    return digits;
}

std::string YesNoText(bool Flag) { return Flag ? "Да" : "Нет"; }

std::string CyclesWord(std::uint8_t Count)
{
    // Russian number agreement for 1 to 15, the range that DetailLines passes from four-bit
    // counters; 11 to 14 rightly take the last form.
    if (Count == 1)
        return "цикл";
    if (Count >= 2 && Count <= 4)
        return "цикла";
    return "циклов";
}

std::optional<std::vector<std::string>> DetailLines(std::uint8_t Status, const Comm::TBuffer& Answer)
{
    if (Answer.size() < DetailsLength)
        return std::nullopt;
    const bool lamp = Status & stLamp;
    // Both bits are required; a code with only one of them is described by the switch-off and
    // erase counters below.
    const bool present = (Status & stCurrent) && (Status & stStored);
    std::vector<std::string> lines;
    lines.push_back("Количество случав возникновения: " + std::to_string(Answer[9]));
    if (!lamp) {
        lines.push_back("Неисправность не включает контрольную лампу");
        return lines;
    }
    if (present) {
        // The low four bits hold the count and bit 4 selects its unit. 0x1A gives 10 half-seconds,
        // shown as 5 seconds; 0x03 gives 3 drive cycles.
        const int d = Answer[5] & 0x0F;
        if (d == 0)
            lines.push_back("Контрольная лампа включена");
        else if (Answer[5] & 0x10)
            lines.push_back("Контрольная лампа включится через " + std::to_string(d >> 1) + " сек.");
        else
            lines.push_back("Контрольная лампа включится через " + std::to_string(d) + " драйв-"
                            + CyclesWord(static_cast<std::uint8_t>(d)));
        // The byte counts half-seconds, so 61 shows as 30. 255 is the top of the range and is
        // worded as more than two minutes.
        if (Answer[6] == 255)
            lines.push_back(std::string("Время активного состояния в этом цикле: ") + " более 2-х минут");
        else
            lines.push_back("Время активного состояния в этом цикле: " + std::to_string(Answer[6] >> 1) + " сек.");
    } else {
        const int k = Answer[7] & 0x0F;
        if (k == 0)
            lines.push_back("Контрольная лампа выключена для этого кода");
        else
            lines.push_back("Контрольная лампа выключится через " + std::to_string(k) + " драйв-"
                            + CyclesWord(static_cast<std::uint8_t>(k)));
        // The upper four bits are ignored: 0x23 gives 3 warm-up cycles.
        const int e = Answer[8] & 0x0F;
        if (e == 0)
            lines.push_back("Диагностический код неисправности был стерт из памяти контроллера");
        else
            lines.push_back("Диагностический код неисправности будет стерт из памяти контроллера через "
                            + std::to_string(e) + " " + CyclesWord(static_cast<std::uint8_t>(e)) + " прогрева");
    }
    return lines;
}

}  // namespace TroubleCodes
