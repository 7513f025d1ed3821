// The current faults: the fault bits of R[5] to R[8] by emission norm and ECU type.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/CurrentFaults.h"
#include "model/EngineParam.h"

namespace {

using TTexts = std::vector<std::string>;

// A live-data answer at address 0x10 (33 bytes) with these fault bytes R[5] to R[8].
Comm::TBuffer LiveData(std::uint8_t r5, std::uint8_t r6, std::uint8_t r7, std::uint8_t r8)
{
    // Bytes outside R[5] to R[8] hold 0x11, so a reading from a neighbouring position would bring
    // in bits 0 and 4 and spoil even the cases that expect no fault.
    Comm::TBuffer answer(33, 0x11);
    answer[0] = 0x01;
    answer[5] = r5;
    answer[6] = r6;
    answer[7] = r7;
    answer[8] = r8;
    return answer;
}

constexpr std::uint8_t R83 = EngineParam::cnRussia83;
constexpr std::uint8_t E2 = EngineParam::cnEuro2;

TEST(FaultTextsTest, TheNormAndTheECUTypeChooseTheFaults)
{
    // Bit 3 of R[5] shows why both arguments are needed: it is the background sync fault under
    // Russia-83 with either ECU type, the heater fault under Euro-2 with january5, and nothing
    // under Euro-2 without it. Texts come in byte order and, within a byte, from the low bit up:
    // 0x81 in R[5] and 0x80 in R[8] give the crankshaft sensor, the ROM, then the idle regulator.
    struct Case {
        Comm::TBuffer answer;
        std::uint8_t norm;
        bool january5;
        TTexts texts;
    } cases[] = {
        {LiveData(0, 0, 0, 0), R83, false, {}},
        {LiveData(0, 0, 0, 0), E2, true, {}},
        {LiveData(0x08, 0, 0, 0), R83, false, {"Ошибка синхронизации фона"}},
        {LiveData(0x08, 0, 0, 0), R83, true, {"Ошибка синхронизации фона"}},
        {LiveData(0x08, 0, 0, 0), E2, true, {"Ошибка нагревателя датчика кислорода"}},
        {LiveData(0x08, 0, 0, 0), E2, false, {}},
        {LiveData(0, 0, 0, 0x08), R83, false, {}},
        {LiveData(0, 0, 0, 0x08), E2, false, {"Нет активности датчика кислорода"}},
        // Not set and a larger number from the settings share the column of the other norms.
        {LiveData(0, 0, 0, 0x08), EngineParam::cnNone, false, {"Нет активности датчика кислорода"}},
        {LiveData(0, 0, 0, 0x08), 7, false, {"Нет активности датчика кислорода"}},
        {LiveData(0, 0, 0, 0x04), R83, true, {}},
        {LiveData(0, 0, 0, 0x04), EngineParam::cnEuro3, true, {}},
        {LiveData(0, 0x06, 0, 0), R83, false,
         {"Низкий уровень сигнала с потенциометра коррекции СО", "Низкий уровень сигнала с датчика температуры воздуха"}},
        {LiveData(0, 0x06, 0x06, 0), E2, true, {}},
        {LiveData(0x81, 0, 0, 0x80), E2, false,
         {"Ошибка датчика синхронизации коленвала", "Ошибка ПЗУ", "Ошибка регулятора холостого хода"}},
    };
    for (const auto& c : cases) {
        // The casts to int print the bytes as numbers; a uint8_t would go to the stream as a
        // character.
        SCOPED_TRACE(::testing::Message() << "norm " << int(c.norm) << ", J5 " << c.january5 << ", bytes "
                                          << int(c.answer[5]) << " " << int(c.answer[6]) << " " << int(c.answer[7])
                                          << " " << int(c.answer[8]));
        // FaultTexts gives an optional, so an expected {} is met by a list without entries and not
        // by a missing list.
        EXPECT_EQ(CurrentFaults::FaultTexts(c.answer, c.norm, c.january5), c.texts);
    }
}

TEST(FaultTextsTest, EveryBitSetListsEveryFaultTheColumnHolds)
{
    const Comm::TBuffer all = LiveData(0xFF, 0xFF, 0xFF, 0xFF);
    // The four bytes hold 32 bits, so two of them have no text in this column.
    EXPECT_EQ(CurrentFaults::FaultTexts(all, R83, false)->size(), 30u);
    EXPECT_EQ(CurrentFaults::FaultTexts(all, E2, false)->size(), 26u);
    EXPECT_EQ(CurrentFaults::FaultTexts(all, E2, true)->size(), 27u);
    EXPECT_EQ(CurrentFaults::FaultTexts(all, R83, false)->back(), "Ошибка регулятора холостого хода");
}

TEST(FaultTextsTest, AnAnswerEndingBeforeTheLastFaultByteGivesNoList)
{
    Comm::TBuffer answer = LiveData(0x01, 0, 0, 0);
    // Eight bytes end at R[7]. The fault in R[5] is still there, yet no partial list may come
    // back.
    answer.resize(8);
    EXPECT_EQ(CurrentFaults::FaultTexts(answer, R83, false), std::nullopt);
    // Now R[8] is the ninth and last byte, which is enough: the rest of the 33 bytes is not needed
    // for the faults.
    answer.push_back(0x80);
    EXPECT_EQ(CurrentFaults::FaultTexts(answer, R83, false),
              (TTexts{"Ошибка датчика синхронизации коленвала", "Ошибка регулятора холостого хода"}));
}

}  // namespace
