// Decoding of answers into the tables: the formulas, the bytes each record reads, and answers
// decoded after the variant changed (short answers: ShortAnswersTest).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ModelTest.h"
#include "ParamVariants.h"

namespace {

using EngineParam::ADCParams;
using EngineParam::Params;
using EngineParam::TParamArray;

// The three helpers hand over to the shared variant functions, so the ADC block runs through the
// same loops as the parameter tables.
class DecodeTest : public ModelTest {
protected:
    static void Select(const TVariant& v) { SelectVariant(v); }
    static TParamArray& Table(const TVariant& v) { return VariantTable(v); }
    static void Decode(const TVariant& v, const Comm::TBuffer& answer) { DecodeVariant(v, answer); }
};

// One worked example: the answer bytes that differ from zero, the index of the record they feed,
// and the value and text expected from it. Without any bytes the case gives the record's value for
// raw zeros.
struct TDecodeCase {
    const TVariant* Variant;
    std::vector<std::pair<std::size_t, std::uint8_t>> Bytes;
    std::size_t Index;
    double Value;
    const char* Text;
};

// At 0x10 the bytes 0xE8, 0x03 are 0x03E8 = 1000, and 1000 / 125 = 8; at 0x11 the bytes 1, 244 are
// 256 + 244 = 500, and 500 x 0.024 = 12. Signed bytes count from -128: 0x80 / 256 is -0.5. In
// table B some words are split over distant bytes: for record 18, R[27] is the high and R[37] the
// low byte, so 128 gives 128 x 256 / 32768 = 1 in the first and 0.004 in the second. The ADC gain
// looks at the low three bits, so 0xF8 counts as 0.
const TDecodeCase DecodeCases[] = {
    // Address 0x10, Russia-83: words low byte first.
    {&Russia83, {{9, 0}}, 0, -40, "-40.00"},
    {&Russia83, {{9, 255}}, 0, 215, "215.00"},
    {&Russia83, {{10, 0x80}}, 1, -0.5, "-0.500"},
    {&Russia83, {{10, 0x7F}}, 1, 127 / 256.0, "0.496"},
    {&Russia83, {{11, 50}}, 2, 50, "50.0"},
    {&Russia83, {{12, 255}}, 3, 10200, "10200"},
    {&Russia83, {{13, 80}}, 4, 800, "800"},
    {&Russia83, {{14, 30}}, 5, 30, "30"},
    {&Russia83, {{15, 31}}, 6, 31, "31"},
    {&Russia83, {{16, 0}}, 7, 0.5, "0.500"},
    {&Russia83, {{17, 0xF0}}, 8, -8, "-8.00"},
    {&Russia83, {{18, 60}}, 9, 60, "60"},
    {&Russia83, {{19, 255}}, 10, 17.95, "17.95"},
    {&Russia83, {{20, 80}}, 11, 800, "800"},
    {&Russia83, {{21, 0xE8}, {22, 0x03}}, 12, 8, "8.000"},
    {&Russia83, {{23, 0xE8}, {24, 0x03}}, 13, 100, "100.00"},
    {&Russia83, {{25, 0x58}, {26, 0x02}}, 14, 100, "100.000"},
    {&Russia83, {{27, 0xF4}, {28, 0x01}}, 15, 10, "10.0"},
    {&Russia83, {{29, 0x00}, {30, 0x01}}, 16, 2, "2.00"},
    {&Russia83, {{29, 0xFF}, {30, 0xFF}}, 16, 511.9921875, "-"},
    {&Russia83, {{31, 0x2B}, {32, 0x1A}}, 17, 0x1A2B, "1A2Bh"},
    {&Russia83, {{3, 0x01}}, 18, 1, "Да"},
    {&Russia83, {{3, 0xFE}}, 18, 0, "Нет"},
    {&Russia83, {{3, 0x80}}, 25, 1, "Да"},
    {&Russia83, {{4, 0x01}}, 26, 1, "Да"},
    {&Russia83, {{4, 0x80}}, 33, 1, "Да"},
    // Address 0x10, Euro-2: the words two positions later.
    {&Euro2At10, {{10, 0}}, 1, 7.35, "7.35"},
    {&Euro2At10, {{10, 0x80}}, 1, 14.7, "14.70"},
    {&Euro2At10, {{21, 0xE8}, {22, 0x03}}, 18, 1.1328125, "1.133"},
    {&Euro2At10, {{21, 0xE8}, {22, 0x03}}, 27, 1, "Да"},
    {&Euro2At10, {{21, 0xE8}, {22, 0x03}}, 28, 1, "Да"},
    {&Euro2At10, {{23, 0xE8}, {24, 0x03}}, 12, 8, "8.000"},
    {&Euro2At10, {{25, 0xE8}, {26, 0x03}}, 13, 100, "100.00"},
    {&Euro2At10, {{27, 0x58}, {28, 0x02}}, 14, 100, "100.000"},
    {&Euro2At10, {{29, 0xF4}, {30, 0x01}}, 15, 10, "10.0"},
    {&Euro2At10, {{31, 0xFF}, {32, 0xFF}}, 16, 511.9921875, "-"},
    {&Euro2At10, {{33, 0x2B}, {34, 0x1A}}, 17, 0x1A2B, "1A2Bh"},
    {&Euro2At10, {{4, 0x01}}, 29, 0, "Нет"},
    {&Euro2At10, {{4, 0x02}}, 29, 1, "Да"},
    // The ADC block at address 0x10.
    {&ADC10, {{1, 0x80}}, 0, 2.5, "2.50"},
    {&ADC10, {{6, 0xFF}}, 5, 255 * 5 / 256.0, "4.98"},
    {&ADC10, {{9, 0}}, 6, 2, "2"},
    {&ADC10, {{9, 1}}, 6, 4, "4"},
    {&ADC10, {{9, 2}}, 6, 16, "16"},
    {&ADC10, {{9, 3}}, 6, 32, "32"},
    {&ADC10, {{9, 4}}, 6, 8, "8"},
    {&ADC10, {{9, 5}}, 6, 16, "16"},
    {&ADC10, {{9, 6}}, 6, 64, "64"},
    {&ADC10, {{9, 7}}, 6, 128, "128"},
    {&ADC10, {{9, 0xF8}}, 6, 2, "2"},
    {&ADC10, {{7, 0x02}}, 7, 1, "Да"},
    {&ADC10, {{7, 0x80}}, 8, 1, "Да"},
    {&ADC10, {{8, 0x02}}, 9, 1, "Да"},
    {&ADC10, {{8, 0x08}}, 10, 1, "Да"},
    {&ADC10, {{8, 0x10}}, 11, 1, "Да"},
    {&ADC10, {{10, 0x02}}, 12, 1, "Да"},
    // Address 0x11, table A: words high byte first.
    {&TableA, {}, 0, -48, "-48.00"},
    {&TableA, {}, 12, 108, "108.00"},
    {&TableA, {}, 17, -128, "-128"},
    {&TableA, {}, 19, -128, "-128"},
    {&TableA, {}, 20, 0, "0.000"},
    {&TableA, {{11, 70}}, 0, 4.5, "04.50"},
    {&TableA, {{16, 20}}, 1, 800, "800"},
    {&TableA, {{20, 5}}, 2, 50, "050"},
    {&TableA, {{23, 80}}, 3, 800, "800"},
    {&TableA, {{26, 100}}, 4, 443, "443"},
    {&TableA, {{19, 30}}, 5, 30, "30"},
    {&TableA, {{8, 100}}, 6, 1.953, "1.95"},
    {&TableA, {{14, 100}}, 7, 39.06, "39.1"},
    {&TableA, {{30, 100}}, 8, 39.06, "39.1"},
    {&TableA, {{15, 90}}, 9, 90, "90"},
    {&TableA, {{9, 20}}, 10, 1, "1.000"},
    {&TableA, {{10, 100}}, 11, 9.43, "9.43"},
    {&TableA, {{13, 4}}, 13, 3, "3.00"},
    {&TableA, {{17, 1}, {18, 244}}, 14, 12, "12.000"},
    {&TableA, {{24, 10}}, 15, 2.5, "2.50"},
    {&TableA, {{25, 10}}, 16, 2.5, "2.50"},
    {&TableA, {{22, 130}}, 17, 2, "2"},
    {&TableA, {{27, 64}}, 18, 0.5, "0.500"},
    {&TableA, {{21, 128}}, 19, 0, "0"},
    {&TableA, {{28, 255}}, 20, -0.015625, "-0.016"},
    {&TableA, {{29, 64}}, 21, 0.5, "0.500"},
    {&TableA, {{31, 0xA1}}, 22, 1, "Да"},
    {&TableA, {{31, 0xA1}}, 23, 0, "Нет"},
    {&TableA, {{31, 0xA1}}, 24, 0, "Нет"},
    {&TableA, {{31, 0xA1}}, 25, 1, "Да"},
    {&TableA, {{31, 0xA1}}, 26, 1, "Да"},
    {&TableA, {{32, 0x01}}, 27, 1, "Да"},
    {&TableA, {{33, 0x80}}, 28, 0, "Нет"},
    {&TableA, {{33, 0x40}}, 28, 1, "Да"},
    // Address 0x11, table B.
    {&TableB, {}, 0, -48, "-48.00"},
    {&TableB, {}, 12, 108, "108.00"},
    {&TableB, {}, 17, -128, "-128"},
    {&TableB, {}, 19, 0, "0"},
    {&TableB, {}, 26, -48, "-48.0"},
    {&TableB, {}, 27, -6.27456, "-6.27"},
    {&TableB, {}, 38, 108, "108.0"},
    {&TableB, {}, 39, 108, "108.0"},
    {&TableB, {}, 40, 108, "108.0"},
    {&TableB, {}, 41, 108, "108.0"},
    {&TableB, {}, 50, -1.28, "-1.28"},
    {&TableB, {}, 51, -1.28, "-1.28"},
    {&TableB, {}, 52, -1.28, "-1.28"},
    {&TableB, {}, 53, -2.56, "-2.56"},
    {&TableB, {}, 59, -45, "-45.0"},
    {&TableB, {}, 60, -48, "-48.0"},
    {&TableB, {{26, 100}}, 4, 443, "443"},
    {&TableB, {{17, 1}, {18, 244}}, 14, 12, "12.000"},
    {&TableB, {{27, 128}}, 18, 1, "1.000"},
    {&TableB, {{37, 128}}, 18, 128 / 32768.0, "0.004"},
    {&TableB, {{21, 128}}, 19, 128, "128"},
    {&TableB, {{28, 255}, {38, 255}}, 20, 4.0959375, "4.096"},
    {&TableB, {{29, 64}}, 21, 0.5, "0.500"},
    {&TableB, {{39, 128}}, 21, 128 / 32768.0, "0.004"},
    {&TableB, {{34, 100}}, 22, 443, "443"},
    {&TableB, {{35, 200}}, 23, 0.78, "0.780"},
    {&TableB, {{40, 1}, {41, 2}}, 24, 25.8, "25.8"},
    {&TableB, {{43, 4}}, 25, 3, "3.0"},
    {&TableB, {{44, 100}}, 26, 27, "27.0"},
    {&TableB, {{46, 228}}, 27, 4.902, "4.90"},
    {&TableB, {{47, 20}}, 28, 1, "1.00"},
    {&TableB, {{48, 64}}, 29, 0.5, "0.50"},
    {&TableB, {{49, 100}}, 30, 48.098, "48.10"},
    {&TableB, {{50, 100}}, 31, 48.098, "48.10"},
    {&TableB, {{51, 255}, {52, 255}}, 32, 65535, "65535"},
    {&TableB, {{53, 0x12}, {54, 0x34}}, 33, 0x1234, "4660"},
    {&TableB, {{55, 100}}, 34, 40.96, "041"},
    {&TableB, {{56, 100}}, 35, 40.96, "041"},
    {&TableB, {{57, 100}}, 36, 40.96, "041"},
    {&TableB, {{58, 100}}, 37, 40.96, "041"},
    {&TableB, {{59, 100}}, 38, 33, "33.0"},
    {&TableB, {{60, 100}}, 39, 33, "33.0"},
    {&TableB, {{61, 100}}, 40, 33, "33.0"},
    {&TableB, {{62, 100}}, 41, 33, "33.0"},
    {&TableB, {{63, 0x02}, {64, 0x80}}, 42, 2.5, "2.50"},
    {&TableB, {{65, 0x40}}, 43, 1, "1.000"},
    {&TableB, {{67, 20}}, 44, 1, "1.00"},
    {&TableB, {{68, 0x03}, {69, 0xE8}}, 45, 1, "1.00"},
    {&TableB, {{71, 100}}, 46, 45.475, "45.48"},
    {&TableB, {{72, 100}}, 47, 45.475, "45.48"},
    {&TableB, {{73, 0x40}}, 48, 0.5, "0.50"},
    {&TableB, {{75, 0x40}}, 49, 1.024, "1.02"},
    {&TableB, {{77, 138}}, 50, 0.1, "0.10"},
    {&TableB, {{78, 138}}, 51, 0.1, "0.10"},
    {&TableB, {{79, 128}}, 52, 0, "0.00"},
    {&TableB, {{80, 128}}, 53, -1.28, "-1.28"},
    {&TableB, {{81, 150}}, 54, 1.5, "1.5"},
    {&TableB, {{82, 7}}, 55, 7, "7"},
    {&TableB, {{84, 9}}, 56, 9, "9"},
    {&TableB, {{85, 64}}, 57, 25, "25.00"},
    {&TableB, {{86, 64}}, 58, 0.5, "0.5"},
    {&TableB, {{87, 100}}, 59, 30, "30.0"},
    {&TableB, {{45, 100}}, 60, 27, "27.0"},
    {&TableB, {{31, 0xA1}}, 61, 1, "Да"},
    {&TableB, {{31, 0xA1}}, 62, 0, "Нет"},
    {&TableB, {{31, 0xA1}}, 63, 0, "Нет"},
    {&TableB, {{31, 0xA1}}, 64, 1, "Да"},
    {&TableB, {{31, 0xA1}}, 65, 1, "Да"},
    {&TableB, {{32, 0x01}}, 66, 1, "Да"},
    {&TableB, {{33, 0x80}}, 67, 0, "Нет"},
    {&TableB, {{33, 0x80}}, 68, 1, "Да"},
    {&TableB, {{33, 0x40}}, 67, 1, "Да"},
};

TEST_F(DecodeTest, FormulasAndTheirTexts)
{
    for (const TDecodeCase& c : DecodeCases) {
        const TVariant& v = *c.Variant;
        // The tables are built anew for every case, so no value or mark from the case before can
        // pass for a result.
        Select(v);
        // The answer has just the length the variant needs, zero everywhere but in the case's own
        // bytes.
        Comm::TBuffer answer = Answer(v.Needed);
        // at() throws for a position beyond the answer, so a mistyped case can't write past its
        // end.
        for (auto [position, value] : c.Bytes)
            answer.at(position) = value;
        Decode(v, answer);
        const EngineParam::TParam& record = Table(v).at(c.Index);
        SCOPED_TRACE(std::string(v.Title) + ", record " + std::to_string(c.Index) + " " + record.Name);
        // The tolerance is relative above 1 and absolute below: 10200 may be off by about 0.00001,
        // and 0.004 by 0.000000001. This allows for factors such as 0.01953 that have no exact
        // binary form.
        EXPECT_NEAR(record.Value, c.Value, 1e-9 * std::max(1.0, std::fabs(c.Value)));
        // The text is compared exactly, which checks the record's format, its rounding and the
        // Да/Нет of the flags.
        EXPECT_EQ(EngineParam::FormatParamValue(record), c.Text);
    }
}

TEST_F(DecodeTest, ValuesUseTheLocaleDecimalSeparator)
{
    NumberFormat::DecimalSeparator = ",";
    Select(TableB);
    // With all bytes zero the offsets alone remain: -48 for record 0 and -6.27456 for record 27.
    EngineParam::DecodeParameters(Answer(88));
    EXPECT_EQ(EngineParam::FormatParamValue(Params[0]), "-48,00");
    EXPECT_EQ(EngineParam::FormatParamValue(Params[27]), "-6,27");
}

// Each record changes with exactly the answer bytes its row names, and with no other.
TEST_F(DecodeTest, EveryRecordReadsExactlyItsBytes)
{
    for (const TVariant* v : AllVariants) {
        Select(*v);
        Decode(*v, Answer(v->Needed));
        // This has to be a copy. Table gives a reference to the live table, which the next Select
        // and Decode fill again, and the comparison would then be of the table with itself.
        const TParamArray base = Table(*v);
        for (std::size_t position = 0; position < v->Needed; ++position) {
            // The table is rebuilt for each position, so that a change caused by the previous byte
            // does not count for this one.
            Select(*v);
            // One byte at a time goes from 0 to 0xFF, which sets every bit, so a flag reacts
            // whatever its mask is, and so does a record that uses only part of the byte.
            Decode(*v, Answer(v->Needed, {{position, 0xFF}}));
            const TParamArray& table = Table(*v);
            for (std::size_t i = 0; i < table.size(); ++i) {
                // Rows lists, in the order of the table, the positions each record is meant to
                // read. A new record therefore needs its row at the same index.
                const auto& positions = v->Rows->at(i).Positions;
                bool reads = std::find(positions.begin(), positions.end(), static_cast<int>(position)) != positions.end();
                // A record that merely becomes unavailable counts as changed too.
                bool changed = table[i].Value != base[i].Value || table[i].NoValue != base[i].NoValue;
                // Equality checks both directions: a listed byte without effect fails, and so does
                // an effect from a byte that is not listed.
                EXPECT_EQ(changed, reads) << v->Title << ", record " << i << ", byte " << position;
            }
        }
    }
}

TEST_F(DecodeTest, UnavailableFuelConsumptionComesBack)
{
    Select(Russia83);
    // Both bytes at 0xFF make the word 0xFFFF, which means that the ECU has no value to give. The
    // number 65535 / 128 is still stored, but the record is marked.
    EngineParam::DecodeParameters(Answer(33, {{29, 0xFF}, {30, 0xFF}}));
    EXPECT_TRUE(Params[16].NoValue);
    EXPECT_EQ(Params[16].Value, 511.9921875);
    // The mark belongs to this one record; its neighbour stays readable.
    EXPECT_FALSE(Params[15].NoValue);
    // The word is now 0x0080 = 128, and 128 / 128 = 1. The mark has to go with the first usable
    // answer, without a rebuild.
    EngineParam::DecodeParameters(Answer(33, {{29, 0x80}, {30, 0x00}}));
    EXPECT_FALSE(Params[16].NoValue);
    EXPECT_EQ(EngineParam::FormatParamValue(Params[16]), "1.00");
}

TEST_F(DecodeTest, NormChangedWithoutRebuildDecodesNothing)
{
    Select(TableA);
    // R[16] = 20 gives 20 x 40 = 800, the value that must survive the answer decoded under the
    // other norm.
    EngineParam::DecodeParameters(Answer(34, {{16, 20}}));
    ASSERT_EQ(Params[1].Value, 800);
    // An identification may set another norm; the table stays that of table A's 29 records.
    EngineParam::CONorm = EngineParam::cnNone;
    // This answer is long enough for the larger table of the new norm, so its length is no reason
    // to refuse it. What counts is that the table was built for another norm: decoding would have
    // made the value 30 x 40 = 1200.
    EngineParam::DecodeParameters(Answer(88, {{16, 30}}));
    // The table is neither rebuilt nor resized by decoding.
    ASSERT_EQ(Params.size(), 29u);
    // The old number stays in the record, but the loop below expects it to be hidden behind the
    // mark, so a stale value is not shown as a current one.
    EXPECT_EQ(Params[1].Value, 800);
    for (const auto& record : Params)
        EXPECT_EQ(EngineParam::FormatParamValue(record), "-");
    // Back under the norm it was built for, it decodes again.
    EngineParam::CONorm = EngineParam::cnEuro2;
    // The same byte that was ignored above now counts, and the marks are cleared again.
    EngineParam::DecodeParameters(Answer(34, {{16, 30}}));
    EXPECT_EQ(Params[1].Value, 1200);
    EXPECT_FALSE(Params[1].NoValue);
}

TEST_F(DecodeTest, AddressChangedWithoutRebuildDecodesNothing)
{
    Select(Russia83);
    // R[9] = 100 gives 100 - 40 = 60, and in the ADC block 0x80 gives 128 x 5 / 256 = 2.5.
    EngineParam::DecodeParameters(Answer(33, {{9, 100}}));
    EngineParam::DecodeADCParams(Answer(11, {{1, 0x80}}));
    // Only the address changes; both tables remain those built for 0x10.
    Comm::ECUAddress = 0x11;
    // If decoded, these two answers would give 160 and 1.25.
    EngineParam::DecodeParameters(Answer(88, {{9, 200}}));
    EngineParam::DecodeADCParams(Answer(11, {{1, 0x40}}));
    // Both tables keep their records and their last numbers, and both are marked as having no
    // value.
    ASSERT_EQ(Params.size(), 34u);
    EXPECT_EQ(Params[0].Value, 60);
    EXPECT_TRUE(Params[0].NoValue);
    EXPECT_EQ(ADCParams[0].Value, 2.5);
    EXPECT_TRUE(ADCParams[0].NoValue);
}

TEST_F(DecodeTest, NothingToDecodeWithoutTables)
{
    // There is no parameter table for Euro-3 at 0x10 and no ADC table at 0x11. A long answer must
    // then be passed over without adding records or reaching into an empty table.
    Build(0x10, EngineParam::cnEuro3);
    EngineParam::DecodeParameters(Answer(88, {{9, 1}}));
    EXPECT_TRUE(Params.empty());
    Build(0x11, EngineParam::cnNone);
    EngineParam::DecodeADCParams(Answer(11, {{1, 1}}));
    EXPECT_TRUE(ADCParams.empty());
    // Before any build.
    EngineParam::Initialize();
    EngineParam::DecodeParameters(Answer(88));
    EngineParam::DecodeADCParams(Answer(11));
    EXPECT_TRUE(Params.empty());
}

TEST_F(DecodeTest, DecodeFlagNeedsEveryBitOfTheMask)
{
    EngineParam::TParam flag;
    flag.Mask = 0x02;
    // The first pair fixes the element type for the rest. Other bits in the byte make no
    // difference: 0x03 and 0xFF contain 0x02 and count as set, 0x01 does not. The value is 1 or 0,
    // never the masked bit's own 2.
    for (auto [raw, value] : {std::pair{0x03, 1.0}, {0x01, 0.0}, {0xFF, 1.0}, {0x02, 1.0}, {0x00, 0.0}}) {
        EngineParam::DecodeFlag(flag, static_cast<std::uint8_t>(raw));
        EXPECT_EQ(flag.Value, value) << raw;
    }
}

TEST_F(DecodeTest, FormatParamValueOrder)
{
    EngineParam::TParam record;
    // 4660 is 0x1234. The hexadecimal view is chosen although the record has no format.
    record.Value = 4660;
    record.HexView = true;
    EXPECT_EQ(EngineParam::FormatParamValue(record), "1234h");
    record.Value = 255;
    // Small numbers are filled up to four digits.
    EXPECT_EQ(EngineParam::FormatParamValue(record), "00FFh");
    record.Value = 65535;
    EXPECT_EQ(EngineParam::FormatParamValue(record), "FFFFh");
    // HexView is still set, so this shows that a missing value is tested before the way of
    // display.
    record.NoValue = true;
    EXPECT_EQ(EngineParam::FormatParamValue(record), "-");

    EngineParam::TParam number;
    // The two zeros before the point are a minimum: 4.5 would become "04.50", and the minus sign
    // is not counted among them.
    number.Format = "00.00";
    number.Value = -40;
    EXPECT_EQ(EngineParam::FormatParamValue(number), "-40.00");
    // An empty format gives the plain number without decimals or filling.
    number.Format = "";
    number.Value = 128;
    EXPECT_EQ(EngineParam::FormatParamValue(number), "128");

    EngineParam::TParam flag;
    // A mask turns the record into a flag, shown as a word instead of a number; the format plays
    // no part.
    flag.Mask = 0x10;
    flag.Value = 1.0;
    EXPECT_EQ(EngineParam::FormatParamValue(flag), "Да");
    flag.Value = 0.0;
    EXPECT_EQ(EngineParam::FormatParamValue(flag), "Нет");
}

}  // namespace
