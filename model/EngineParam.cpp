/*
 * Holds the live parameter and ADC tables and turns ECU answers into values and display texts.
 * BuildParameterTables copies the constant rows of the current address and norm into Params and
 * ADCParams, and the decoders later pair those records with the same rows by index. The variant
 * remembered at build time guards that pairing, so a change of address or norm calls for a rebuild
 * before values appear again. FormatParamValue then reads a record without changing it.
 */
#include "model/EngineParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/EngineParamParts.h"
#include "model/ParamTables.h"
#include "platform/NumberFormat.h"

namespace EngineParam {

TParamArray Params;
TParamArray ADCParams;
std::uint8_t CONorm = cnNone;

namespace {

using ParamTables::TAnswer;
using ParamTables::TRow;

// The protocol variant a table was built for: the decoders use its formulas and no other.
enum class TVariant { None, Russia83At10, Euro2At10, OtherAt10, Euro2At11, OtherAt11 };

TVariant ParamsVariant = TVariant::None;
bool ADCBuiltAt10 = false;

// At address 0x11 only Euro-2 is told apart, so cnRussia83 falls under OtherAt11 there. At address
// 0x10, cnNone and cnEuro3 both give OtherAt10.
TVariant CurrentVariant()
{
    if (Comm::IsAddress11())
        return CONorm == cnEuro2 ? TVariant::Euro2At11 : TVariant::OtherAt11;
    if (CONorm == cnRussia83)
        return TVariant::Russia83At10;
    if (CONorm == cnEuro2)
        return TVariant::Euro2At10;
    return TVariant::OtherAt10;
}

// OtherAt10 has no rows, so Params stays empty for it and decoding does nothing.
std::span<const TRow> RowsOf(TVariant variant)
{
    switch (variant) {
    case TVariant::Russia83At10: return ParamTables::Russia83At10;
    case TVariant::Euro2At10: return ParamTables::Euro2At10;
    case TVariant::Euro2At11: return ParamTables::Euro2At11;
    case TVariant::OtherAt11: return ParamTables::OtherAt11;
    case TVariant::None:
    case TVariant::OtherAt10: break;
    }
    return {};
}

// Affects words only: the bytes 12 34 (hex) read as 0x1234 at address 0x11 and as 0x3412 at
// address 0x10.
bool HighByteFirst(TVariant variant)
{
    return variant == TVariant::Euro2At11 || variant == TVariant::OtherAt11;
}

// Every record starts from the TParam defaults, so a rebuild also resets Value to 0.0 and Visible
// to true.
void BuildTable(TParamArray& table, std::span<const TRow> rows)
{
    table.clear();
    table.reserve(rows.size());
    for (const TRow& row : rows) {
        TParam& record = table.emplace_back();
        record.Offset = row.Offset;
        record.Name = row.Name;
        record.Units = row.Units;
        record.Format = row.Format;
        record.Mask = row.Mask;
        record.HexView = row.HexView;
    }
}

void DecodeRecord(TParam& record, const TRow& row, TAnswer& answer)
{
    // One reader serves the whole table, so the mark must be cleared for each record; otherwise
    // one missing byte would make all later records unavailable.
    answer.Missing = false;
    if (row.Value == nullptr) {
        std::uint8_t raw = answer.Byte(row.Offset);
        if (!answer.Missing) {
            DecodeFlag(record, raw);
            record.NoValue = false;
        }
    } else {
        double value = row.Value(answer);
        // This may read a byte the formula did not, and so set Missing itself; that is why Missing
        // is tested only afterwards.
        bool noValue = row.NoValueOnFFFF && answer.W(row.Offset) == 0xFFFF;
        if (!answer.Missing) {
            record.Value = value;
            record.NoValue = noValue;
        }
    }
    if (answer.Missing)
        record.NoValue = true;
}

void DecodeTable(TParamArray& table, std::span<const TRow> rows, const Comm::TBuffer& answer, bool highFirst)
{
    TAnswer reader(answer, highFirst);
    std::size_t count = std::min(table.size(), rows.size());
    for (std::size_t i = 0; i < count; ++i)
        DecodeRecord(table[i], rows[i], reader);
}

void MarkUnavailable(TParamArray& table)
{
    for (TParam& record : table)
        record.NoValue = true;
}

std::string HexText(double value)
{
    char text[24];
    // The bound lies below 2^63, about 9.22e18, so llround stays within long long. Larger and
    // non-finite values are shown as plain numbers.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return NumberFormat::FormatFloat("", value);
    long long whole = std::llround(value);
    // Negating in unsigned arithmetic avoids signed overflow. 255 gives "00FFh" and -1 gives
    // "-0001h".
    unsigned long long magnitude = whole < 0 ? 0ULL - static_cast<unsigned long long>(whole)
                                             : static_cast<unsigned long long>(whole);
    std::snprintf(text, sizeof text, "%s%04llXh", whole < 0 ? "-" : "", magnitude);
    return text;
}

}  // namespace

void Initialize()
{
    Params.clear();
    ADCParams.clear();
    CONorm = cnNone;
    ParamsVariant = TVariant::None;
    ADCBuiltAt10 = false;
    InitializeOptions();
    InitializeRecording();
}

void BuildParameterTables()
{
    Params.clear();
    ADCParams.clear();
    ADCBuiltAt10 = !Comm::IsAddress11();
    if (ADCBuiltAt10) {
        BuildTable(ADCParams, ParamTables::ADC10);
        // Only the name depends on the norm, the formulas do not; hence DecodeADCParams checks the
        // address alone. The table must be built before this record is indexed.
        if (CONorm == cnEuro2)
            ADCParams[ParamTables::ADCNormDependentRecord].Name = ParamTables::ADCOxygenSensorName;
    }
    ParamsVariant = CurrentVariant();
    BuildTable(Params, RowsOf(ParamsVariant));
}

void DecodeParameters(const Comm::TBuffer& Answer)
{
    if (ParamsVariant != CurrentVariant()) {
        MarkUnavailable(Params);
        return;
    }
    DecodeTable(Params, RowsOf(ParamsVariant), Answer, HighByteFirst(ParamsVariant));
}

void DecodeADCParams(const Comm::TBuffer& Answer)
{
    if (!ADCBuiltAt10 || Comm::IsAddress11()) {
        MarkUnavailable(ADCParams);
        return;
    }
    DecodeTable(ADCParams, ParamTables::ADC10, Answer, false);
}

void DecodeFlag(TParam& Record, std::uint8_t Raw)
{
    // With Mask 0x03, Raw 0x07 gives 1.0 but Raw 0x01 gives 0.0, since one of the two bits is
    // clear.
    Record.Value = (Raw & Record.Mask) == Record.Mask ? 1.0 : 0.0;
}

std::string FormatParamValue(const TParam& Record)
{
    // This test comes first because an unavailable record may still hold the Value of an earlier
    // answer.
    if (Record.NoValue)
        return "-";
    if (Record.HexView)
        return HexText(Record.Value);
    if (Record.Mask == 0)
        return NumberFormat::FormatFloat(Record.Format, Record.Value);
    // The exact comparison works because DecodeFlag stores only 1.0 or 0.0.
    return Record.Value == 1.0 ? "Да" : "Нет";
}

}  // namespace EngineParam
