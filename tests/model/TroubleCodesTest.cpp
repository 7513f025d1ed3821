// The answers about stored trouble codes: the list with its codes and status bits, and the
// detail lines that the status and the counters choose.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/TroubleCodes.h"

namespace {

using Comm::TBuffer;
using TroubleCodes::TCodeEntry;
using TCodes = std::vector<TCodeEntry>;
using TLines = std::vector<std::string>;

// The first byte is the count and each code then takes three: high byte, low byte, status. A count
// of 2 thus needs 1 + 2 * 3 = 7 bytes, and the answer of 6 gives nullopt rather than its one whole
// code. Bytes past the last code are ignored. A count of zero is an empty list, which differs from
// the nullopt of an empty answer.
TEST(TroubleCodeListTest, CountThenThreeBytesACode)
{
    struct Case {
        const char* what;
        TBuffer answer;
        std::optional<TCodes> codes;
    } cases[] = {
        {"nothing", {}, std::nullopt},
        {"no codes", {0x00}, TCodes{}},
        {"three codes", {0x03, 0x01, 0x02, 0x60, 0xC1, 0x23, 0x80, 0x02, 0x02, 0x20},
         TCodes{{0x01, 0x02, 0x60}, {0xC1, 0x23, 0x80}, {0x02, 0x02, 0x20}}},
        {"bytes after the last code", {0x01, 0x01, 0x15, 0x60, 0x00}, TCodes{{0x01, 0x15, 0x60}}},
        {"last code without its status", {0x02, 0x01, 0x15, 0x60, 0x01, 0x17}, std::nullopt},
        {"count beyond the codes", {0xFF, 0x01, 0x15, 0x60}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TroubleCodes::CodeList(c.answer), c.codes) << c.what;
}

// The rows tell the status bits apart: 0x20 has bit 5 alone and is stored but not current, 0x5F
// has bit 6 without bit 5 and is current but not stored, 0x60 has both and 0x80 neither. The value
// is the high byte times 256 plus the low one, and the digits show the same number in four
// upper-case hex digits.
TEST(TroubleCodeListTest, DigitsValueAndStatusColumnsOfACode)
{
    struct Case {
        TCodeEntry code;
        const char* digits;
        std::uint16_t value;
        bool current, stored;
    } cases[] = {
        {{0x01, 0x02, 0x60}, "0102", 0x0102, true, true},
        // The letter in front stays P whatever the high bits hold.
        {{0xC1, 0x23, 0x80}, "C123", 0xC123, false, false},
        {{0x0A, 0xFF, 0x20}, "0AFF", 0x0AFF, false, true},
        {{0x00, 0x00, 0x5F}, "0000", 0x0000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(TroubleCodes::CodeDigits(c.code), c.digits);
        EXPECT_EQ(c.code.Value(), c.value);
        EXPECT_EQ(TroubleCodes::YesNoText(c.code.Current()), c.current ? "Да" : "Нет");
        EXPECT_EQ(TroubleCodes::YesNoText(c.code.Stored()), c.stored ? "Да" : "Нет");
    }
}

TEST(TroubleCodeDetailsTest, CyclesWordFollowsTheCount)
{
    // The first element names std::pair so that the plain braces after it can be read as the same
    // type.
    for (auto [count, word] : {std::pair{0, "циклов"}, {1, "цикл"}, {2, "цикла"}, {3, "цикла"}, {4, "цикла"},
                               {5, "циклов"}, {15, "циклов"}, {21, "циклов"}, {255, "циклов"}})
        EXPECT_EQ(TroubleCodes::CyclesWord(static_cast<std::uint8_t>(count)), word) << count;
}

// An answer to 17 hi lo with these counters in R[5] to R[9].
TBuffer Details(std::uint8_t r5, std::uint8_t r6, std::uint8_t r7, std::uint8_t r8, std::uint8_t r9)
{
    // The fourth byte stays 0xE0 in every answer made here, so the cases with another status show
    // that the lines follow the status argument and not this byte.
    return {0x01, 0x01, 0x02, 0xE0, 0x00, r5, r6, r7, r8, r9};
}

TEST(TroubleCodeDetailsTest, StatusAndCountersChooseTheLines)
{
    const std::string count = "Количество случав возникновения: ";
    const std::string active = "Время активного состояния в этом цикле: ";
    const std::string lampOn = "Контрольная лампа включится через ";
    const std::string lampOff = "Контрольная лампа выключится через ";
    const std::string erase = "Диагностический код неисправности будет стерт из памяти контроллера через ";
    // The low four bits of R[5], R[7] and R[8] tell what is still to come, and zero there means it
    // has happened: 0x10 in R[5] says the lamp is on, 0xE5 says 5 drive cycles, 0x1F says 7
    // seconds. R[6] is halved into whole seconds, so 20 gives 10 and 1 gives 0, while 255 has a
    // text of its own. R[9] is the number of occurrences.
    struct Case {
        std::uint8_t status;
        TBuffer answer;
        TLines lines;
    } cases[] = {
        {0xE0, Details(0x03, 20, 0, 0, 2), {count + "2", lampOn + "3 драйв-цикла", active + "10 сек."}},
        {0xA0, Details(0, 0, 0x02, 0x05, 1), {count + "1", lampOff + "2 драйв-цикла", erase + "5 циклов прогрева"}},
        // The lamp bit clear: the count alone, whatever the rest says.
        {0x60, Details(0x03, 20, 0x02, 0x05, 7), {count + "7", "Неисправность не включает контрольную лампу"}},
        {0x7F, Details(0, 0, 0, 0, 0), {count + "0", "Неисправность не включает контрольную лампу"}},
        // Present only with both bits 6 and 5.
        {0xC0, Details(0x03, 20, 0x01, 0x01, 0), {count + "0", lampOff + "1 драйв-цикл", erase + "1 цикл прогрева"}},
        {0xE0, Details(0x10, 255, 0, 0, 255), {count + "255", "Контрольная лампа включена", active + " более 2-х минут"}},
        {0xE0, Details(0x1F, 254, 0, 0, 3), {count + "3", lampOn + "7 сек.", active + "127 сек."}},
        {0xE0, Details(0xE5, 1, 0, 0, 3), {count + "3", lampOn + "5 драйв-циклов", active + "0 сек."}},
        {0xA0, Details(0, 0, 0xF0, 0x30, 1),
         {count + "1", "Контрольная лампа выключена для этого кода",
          "Диагностический код неисправности был стерт из памяти контроллера"}},
    };
    for (const auto& c : cases) {
        // The casts print the bytes as numbers; a std::uint8_t would come out as a character.
        SCOPED_TRACE(::testing::Message() << "status " << int(c.status) << ", R[5] " << int(c.answer[5]));
        EXPECT_EQ(TroubleCodes::DetailLines(c.status, c.answer), c.lines);
    }
}

// The length alone decides: nine bytes stop just short of R[9], and the result is nullopt for
// every status tried.
TEST(TroubleCodeDetailsTest, AnAnswerShorterThanTenBytesGivesNoLines)
{
    // A code the ECU no longer keeps: 57 00.
    for (const TBuffer& answer : {TBuffer{}, TBuffer{0x00}, TBuffer{0x01, 0x01, 0x02, 0xE0, 0x00, 0x03, 0x14, 0x00, 0x00}})
        for (std::uint8_t status : {0x00, 0x60, 0xA0, 0xE0})
            EXPECT_EQ(TroubleCodes::DetailLines(status, answer), std::nullopt) << answer.size() << " " << int(status);
}

}  // namespace
