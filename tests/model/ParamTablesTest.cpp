// The tables that BuildParameterTables makes for each ECU address and norm, row by row.
#include <algorithm>
#include <string>
#include <vector>

#include "ExpectedTables.h"
#include "ModelTest.h"

namespace {

using EngineParam::ADCParams;
using EngineParam::Params;
using EngineParam::TParamArray;

// Builds the parameter tables for pairs of ECU address and norm and compares them, record by
// record, with the expected rows. Build sets both globals before BuildParameterTables, which picks
// the tables by them; Params and ADCParams are shared, so a build replaces what the last one left.
// ExpectRows checks the sizes first and returns on a mismatch, which keeps table[i] in range, and
// it wants every record visible, with NoValue off and Value at 0.0, as a fresh build leaves it.
void ExpectRows(const TParamArray& table, const std::vector<TExpectedRow>& expected)
{
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TExpectedRow& row = expected[i];
        const EngineParam::TParam& record = table[i];
        SCOPED_TRACE("record " + std::to_string(i) + " " + row.Name);
        EXPECT_EQ(row.Index, static_cast<int>(i));
        EXPECT_EQ(record.Offset, row.Positions.front());
        EXPECT_EQ(record.Name, row.Name);
        EXPECT_EQ(record.Units, row.Units);
        EXPECT_EQ(record.Format, row.Format);
        EXPECT_EQ(record.Mask, row.Mask);
        EXPECT_EQ(record.HexView, row.HexView);
        EXPECT_TRUE(record.Visible);
        EXPECT_FALSE(record.NoValue);
        EXPECT_EQ(record.Value, 0.0);
    }
}

// Flags stand after every numeric record.
void ExpectFlagsLast(const TParamArray& table, std::size_t numeric)
{
    // The check holds both ways: with 34 records and 18 numeric ones, 0 to 17 must have no mask
    // and 18 to 33 must have one.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].Mask != 0, i >= numeric) << i;
}

class ParamTablesTest : public ModelTest {};

TEST_F(ParamTablesTest, Address10Russia83)
{
    Build(0x10, EngineParam::cnRussia83);
    ExpectRows(Params, ExpectedRussia83At10);
    ExpectFlagsLast(Params, 18);
    ExpectRows(ADCParams, ExpectedADC10);
}

TEST_F(ParamTablesTest, Address10Euro2)
{
    Build(0x10, EngineParam::cnEuro2);
    ExpectRows(Params, ExpectedEuro2At10);
    ExpectFlagsLast(Params, 19);
    // A copy, because only record 4 is named differently under Euro-2 and the shared expected
    // table must stay as it is for the other tests.
    std::vector<TExpectedRow> adc = ExpectedADC10;
    adc[4].Name = "Датчик кислорода";
    ExpectRows(ADCParams, adc);
}

TEST_F(ParamTablesTest, Address10OtherNormsHaveNoParameters)
{
    // These norms empty Params only; the ADC table is still built, with the same record 4 as under
    // Russia-83.
    for (std::uint8_t norm : {0, 3, 7, 255}) {
        Build(0x10, norm);
        EXPECT_TRUE(Params.empty()) << int(norm);
        ExpectRows(ADCParams, ExpectedADC10);
        EXPECT_EQ(ADCParams[4].Name, "CO-потенциометр");
    }
}

TEST_F(ParamTablesTest, Address11Euro2IsTableA)
{
    Build(0x11, EngineParam::cnEuro2);
    ExpectRows(Params, ExpectedEuro2At11);
    ExpectFlagsLast(Params, 22);
    EXPECT_TRUE(ADCParams.empty());
}

TEST_F(ParamTablesTest, Address11OtherNormsAreTableB)
{
    for (std::uint8_t norm : {0, 1, 3, 9}) {
        Build(0x11, norm);
        ExpectRows(Params, ExpectedOtherAt11);
        ExpectFlagsLast(Params, 61);
        EXPECT_TRUE(ADCParams.empty());
    }
}

TEST_F(ParamTablesTest, RecordCountsAndAnswerLengths)
{
    struct TCase {
        const std::vector<TExpectedRow>* Rows;
        std::size_t Records;
        int Needed;
    };
    for (TCase c : {TCase{&ExpectedADC10, 13, 11}, TCase{&ExpectedRussia83At10, 34, 33}, TCase{&ExpectedEuro2At10, 36, 35},
                    TCase{&ExpectedEuro2At11, 29, 34}, TCase{&ExpectedOtherAt11, 69, 88}}) {
        EXPECT_EQ(c.Rows->size(), c.Records);
        int highest = 0;
        for (const TExpectedRow& row : *c.Rows)
            highest = std::max(highest, *std::max_element(row.Positions.begin(), row.Positions.end()));
        // Positions count from 0, so the shortest answer that fills every record is one longer
        // than the highest position: 11 bytes for the ADC table mean position 10.
        EXPECT_EQ(highest + 1, c.Needed);
    }
}

TEST_F(ParamTablesTest, RebuildReplacesTheTablesAndResetsValues)
{
    Build(0x11, EngineParam::cnNone);
    EngineParam::DecodeParameters(Answer(88, {{11, 200}, {31, 0xFF}}));
    // Without a nonzero value here, the check for 0.0 after the rebuild would prove nothing.
    ASSERT_NE(Params[0].Value, 0.0);
    // Set by hand, since the 88-byte answer reaches every record of this table.
    Params[3].NoValue = true;
    EngineParam::BuildParameterTables();
    ExpectRows(Params, ExpectedOtherAt11);

    Build(0x10, EngineParam::cnEuro2);
    EXPECT_EQ(Params.size(), 36u);
    EXPECT_EQ(ADCParams.size(), 13u);
    // Going over to 0x11 must also clear the 13 ADC records built for 0x10.
    Build(0x11, EngineParam::cnEuro2);
    EXPECT_EQ(Params.size(), 29u);
    EXPECT_TRUE(ADCParams.empty());
}

TEST_F(ParamTablesTest, InitializeEmptiesTheTables)
{
    Build(0x10, EngineParam::cnRussia83);
    EngineParam::Initialize();
    EXPECT_TRUE(Params.empty());
    EXPECT_TRUE(ADCParams.empty());
    EXPECT_EQ(EngineParam::CONorm, EngineParam::cnNone);
}

}  // namespace
