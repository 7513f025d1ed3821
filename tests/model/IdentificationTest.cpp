// The identification answers: the rows at both addresses, the vehicle records and option rows,
// and the ECU type and norm named by the software identifier's parts.
#include <string>
#include <vector>

#include "Answers.h"
#include "ModelTest.h"
#include "model/Identification.h"

namespace {

using Identification::TInfoRow;
using TRows = std::vector<TInfoRow>;

// Feeds raw answers to the identification decoders and checks the name and value rows they return.
// The flag given to IdentificationRows picks the layout, true for address 0x11 and false for 0x10,
// and the software identifier comes back both in a row and on its own. OptionRows works through
// shared state: it fills EngineParam::ECUOptions and lists the named entries, so CONorm must be
// set before the call. The last two tests map single identifier parts to an ECU type and a norm.
class IdentificationRowsTest : public ModelTest {};

TEST_F(IdentificationRowsTest, At11SixRowsWithTheDateFromItsBytes)
{
    ASSERT_EQ(IdentificationAt11().size(), 60u);
    const Identification::TIdentification id = Identification::IdentificationRows(IdentificationAt11(), true);
    EXPECT_EQ(id.Rows, (TRows{
                           {"Тип двигателя", "ВАЗ-21126 1,6 16V"},
                           {"Серийный номер контроллера", "0000098765"},
                           {"Версия программного обеспечения", "M7 - 05 - 01"},
                           {"Серийный номер программного обеспечения", "1037369999"},
                           {"Тип контроллера", "MP7.0H"},
                           {"Дата программирования", "25.12.2003"},
                       }));
    EXPECT_EQ(id.SoftwareId, "M7 - 05 - 01");

    Comm::TBuffer answer = IdentificationAt11();
    // Date bytes are shown as two hex digits each, not converted to a number: R[57] = 0x0A reads
    // "0A", so the year becomes 200A.
    answer[57] = 0x0A;
    EXPECT_EQ(Identification::IdentificationRows(answer, true).Rows.back().Value, "25.12.200A");
}

TEST_F(IdentificationRowsTest, At10EightRowsAndTheSoftwareIdOfTheirLast)
{
    ASSERT_EQ(IdentificationAt10().size(), 96u);
    const Identification::TIdentification id = Identification::IdentificationRows(IdentificationAt10(), false);
    EXPECT_EQ(id.Rows, (TRows{
                           {"VIN", "XTA21120060000002  "},
                           {"Номер по каталогу ВАЗ", "2112-1411020-22 "},
                           {"Серийный номер", "0000054321"},
                           {"Серийный номер программного обеспечения", "1037354321"},
                           {"Тип двигателя", "ВАЗ-2112 1,5л  "},
                           {"Код запасных частей", "1411021"},
                           {"Дата программирования", "01.02.2004"},
                           {"Версия программного обеспечения", "M1.05.02"},
                       }));
    EXPECT_EQ(id.SoftwareId, "M1.05.02");
}

TEST_F(IdentificationRowsTest, ShortAnswersGiveWhatTheyHold)
{
    // R[0] is no part of the first text, which begins at R[1]. The date keeps its two dots even
    // when none of its bytes came.
    Comm::TBuffer answer{0x80, 'V', 'A', 'Z'};
    const Identification::TIdentification at11 = Identification::IdentificationRows(answer, true);
    ASSERT_EQ(at11.Rows.size(), 6u);
    EXPECT_EQ(at11.Rows[0].Value, "VAZ");
    EXPECT_EQ(at11.Rows[5].Value, "..");
    EXPECT_EQ(at11.SoftwareId, "");
    // Date bytes R[56] and R[57] alone.
    answer = IdentificationAt11();
    answer.resize(58);
    EXPECT_EQ(Identification::IdentificationRows(answer, true).Rows[5].Value, "..2003");

    answer = IdentificationAt10();
    // The identifier fills R[88] to R[95], so 92 bytes hold just its first four characters; the
    // number of rows stays the same.
    answer.resize(92);
    const Identification::TIdentification at10 = Identification::IdentificationRows(answer, false);
    ASSERT_EQ(at10.Rows.size(), 8u);
    EXPECT_EQ(at10.SoftwareId, "M1.0");
    EXPECT_EQ(at10.Rows[7].Value, "M1.0");
}

TEST_F(IdentificationRowsTest, VehicleRecordsTakeTheirTextsFromR1)
{
    // The second case carries one character more than its record takes: the '9' after the seven
    // digits must not show. Short answers give the characters they have, down to an empty value.
    struct Case {
        std::size_t record;
        Comm::TBuffer answer;
        TInfoRow row;
    } cases[] = {
        {0, {0xA1, '0', '1', '2', '3', '4', '5', '6'}, {"Номер кузова", "0123456"}},
        {1, {0xA2, '7', '6', '5', '4', '3', '2', '1', '9'}, {"Номер двигателя", "7654321"}},
        {2, {0xA3, '2', '5', '.', '1', '2', '.', '2', '0', '0', '3'}, {"Дата изготовления автомобиля", "25.12.2003"}},
        {0, {0xA1, 'A', 'B'}, {"Номер кузова", "AB"}},
        {0, {0xA1}, {"Номер кузова", ""}},
    };
    for (const auto& c : cases) {
        const Identification::TVehicleRecord& record = Identification::VehicleRecords.at(c.record);
        EXPECT_EQ(Identification::VehicleRecordRow(record, c.answer), c.row) << c.row.Value;
    }
    EXPECT_EQ(Identification::VehicleRecords[0].LocalId, 0xA1);
    EXPECT_EQ(Identification::VehicleRecords[1].LocalId, 0xA2);
    EXPECT_EQ(Identification::VehicleRecords[2].LocalId, 0xA3);
}

TEST_F(IdentificationRowsTest, OptionRowsNameTheEntriesOfTheNorm)
{
    EngineParam::CONorm = EngineParam::cnEuro2;
    // R[1] and R[2] are the option bytes: 0x01 sets entry 0 and 0x80 sets entry 15. The byte after
    // them changes nothing here.
    const auto rows = Identification::OptionRows({0x01, 0x01, 0x80, 0x00});
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 15u);
    EXPECT_EQ(rows->front(), (TInfoRow{"Датчик кислорода", "Да"}));
    for (std::size_t i = 1; i < rows->size(); ++i)
        EXPECT_EQ((*rows)[i].Value, "Нет") << (*rows)[i].Name;
    // Entry 15 is set but has no name.
    EXPECT_TRUE(EngineParam::ECUOptions[15].State);

    EngineParam::CONorm = EngineParam::cnRussia83;
    // All sixteen bits are set, yet the entries left nameless by this norm get no row.
    EXPECT_EQ(Identification::OptionRows({0x01, 0xFF, 0xFF})->size(), 12u);
}

TEST_F(IdentificationRowsTest, WithoutBothOptionBytesNoRowsAndTheOptionsStay)
{
    EngineParam::CONorm = EngineParam::cnEuro2;
    EngineParam::FillECUOptions(0xFF, 0xFF);
    // Three bytes are the least that will do. Applying the lone option byte 0x00 of the last case
    // would clear entry 0, so its state shows that a short answer leaves the earlier fill alone.
    for (const Comm::TBuffer& answer : {Comm::TBuffer{}, Comm::TBuffer{0x01}, Comm::TBuffer{0x01, 0x00}}) {
        EXPECT_EQ(Identification::OptionRows(answer), std::nullopt) << answer.size();
        EXPECT_TRUE(EngineParam::ECUOptions[0].State);
    }
}

TEST_F(IdentificationRowsTest, FamilyNamesTheType)
{
    // The match is exact: "m1" and the cut "M" are unknown. Only the first pair spells out its
    // type; the braced ones convert to it.
    for (auto [family, type] : {std::pair{"M1", Identification::etBoschM154}, {"J5", Identification::etJanuary5},
                                {"M7", Identification::etBoschMP7}, {"M8", Identification::etUnknown},
                                {"m1", Identification::etUnknown}, {"M", Identification::etUnknown},
                                {"", Identification::etUnknown}})
        EXPECT_EQ(Identification::ECUTypeOfFamily(family), type) << family;
}

TEST_F(IdentificationRowsTest, ConfigurationNumberNamesTheNorm)
{
    using namespace EngineParam;
    // The text is read as a whole number, so "05", "5", " 5" and "+5" all mean 5. A leading space
    // passes but a trailing one doesn't, and a number without a norm, such as 4 or -5, gives
    // cnNone just like text that is no number.
    for (auto [config, norm] : {std::pair{"03", cnEuro2}, {"05", cnEuro2}, {"5", cnEuro2}, {" 5", cnEuro2}, {"+5", cnEuro2},
                                {"07", cnRussia83}, {"13", cnRussia83}, {"08", cnEuro3}, {"16", cnEuro3},
                                {"20", cnEuro3}, {"21", cnEuro3}, {"04", cnNone}, {"-5", cnNone}, {"5 ", cnNone},
                                {"XX", cnNone}, {"", cnNone}})
        EXPECT_EQ(Identification::NormOfConfig(config), norm) << '"' << config << '"';
}

}  // namespace
