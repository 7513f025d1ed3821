// Every decoder of the model over a whole answer cut at every length from 0 to whole: nothing is
// read past the end (the sanitizer build and the library's assertions see it, each cut being a
// buffer of exactly its length), and a cut answer gives the no-reading that its caller expects.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Answers.h"
#include "ModelTest.h"
#include "ParamVariants.h"
#include "model/ADCChannel.h"
#include "model/ControlReadings.h"
#include "model/CurrentFaults.h"
#include "model/Identification.h"
#include "model/TroubleCodes.h"

namespace {

using Comm::TBuffer;

struct TSweepRow {
    std::string Decoder;
    TBuffer Whole;  // a whole answer, every byte the decoder reads in it
    // Runs the decoder on Cut, the first Cut.size() bytes of Whole, and checks its reading.
    std::function<void(const TBuffer& Cut)> Check;
};

// A decoder that reads all or nothing: below Needed bytes it gives NoReading, from there on what
// the whole answer gives.
template <class TDecode, class TNoReading>
TSweepRow AllOrNothing(std::string decoder, TBuffer whole, std::size_t needed, TDecode decode, TNoReading noReading)
{
    const auto full = decode(whole);
    const decltype(full) none = noReading;
    EXPECT_NE(full, none) << decoder;
    return {std::move(decoder), std::move(whole),
            [=](const TBuffer& cut) { EXPECT_EQ(decode(cut), cut.size() < needed ? none : full); }};
}

// Texts that give what the answer holds: each value is the start of the whole answer's value.
void ExpectStartsOfWhole(const std::vector<Identification::TInfoRow>& rows,
                         const std::vector<Identification::TInfoRow>& whole, bool complete)
{
    ASSERT_EQ(rows.size(), whole.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Name, whole[i].Name);
        if (complete)
            EXPECT_EQ(rows[i].Value, whole[i].Value) << rows[i].Name;
        else
            EXPECT_EQ(whole[i].Value.rfind(rows[i].Value, 0), 0u) << rows[i].Name << ": " << rows[i].Value;
    }
}

// ---- Trouble codes

std::vector<TSweepRow> TroubleCodeSweeps()
{
    std::vector<TSweepRow> rows;
    rows.push_back(AllOrNothing("CodeList", {0x03, 0x01, 0x02, 0xE0, 0x01, 0x17, 0xA0, 0xC1, 0x23, 0x60}, 10,
                                TroubleCodes::CodeList, std::nullopt));
    rows.push_back(AllOrNothing("CodeList of no codes", {0x00}, 1, TroubleCodes::CodeList, std::nullopt));
    // 57: count, code, status, then the counters R[5] to R[9].
    for (std::uint8_t status : {0xE0, 0xA0, 0x60})
        rows.push_back(AllOrNothing("DetailLines, status " + std::to_string(status),
                                    {0x01, 0x01, 0x02, status, 0x00, 0x03, 0x14, 0x02, 0x05, 0x02}, 10,
                                    [status](const TBuffer& cut) { return TroubleCodes::DetailLines(status, cut); },
                                    std::nullopt));
    return rows;
}

// ---- Current faults

std::vector<TSweepRow> CurrentFaultSweeps()
{
    // The live data of an M1.5.4 under Russia-83, with three faults reported.
    TBuffer live{0x01, 0x5D, 0x0B, 0x12, 0x80, 0x81, 0x00, 0x00, 0x80, 0x82, 0x00, 0x00, 0x15,
                 0x55, 0x1E, 0x20, 0x80, 0x14, 0x00, 0xB4, 0x55, 0xE8, 0x03, 0x58, 0x02, 0x58,
                 0x02, 0xF4, 0x01, 0x00, 0x01, 0x2B, 0x1A};
    std::vector<TSweepRow> rows;
    for (std::uint8_t norm : {EngineParam::cnRussia83, EngineParam::cnEuro2})
        rows.push_back(AllOrNothing("FaultTexts, norm " + std::to_string(norm), live, 9,
                                    [norm](const TBuffer& cut) { return CurrentFaults::FaultTexts(cut, norm, true); },
                                    std::nullopt));
    return rows;
}

// ---- Identification

std::vector<TSweepRow> IdentificationSweeps()
{
    std::vector<TSweepRow> rows;
    const TBuffer at11 = IdentificationAt11();
    rows.push_back({"IdentificationRows at 0x11", at11, [at11](const TBuffer& cut) {
                        const auto whole = Identification::IdentificationRows(at11, true);
                        const auto id = Identification::IdentificationRows(cut, true);
                        std::vector<Identification::TInfoRow> texts = id.Rows, wholeTexts = whole.Rows;
                        texts.pop_back();
                        wholeTexts.pop_back();
                        ExpectStartsOfWhole(texts, wholeTexts, cut.size() == at11.size());
                        EXPECT_EQ(id.SoftwareId, id.Rows.at(2).Value);
                        // The date: R[59] "." R[58] "." R[56] R[57], a missing byte without digits.
                        auto digits = [&cut](std::size_t i, const char* text) { return cut.size() > i ? text : ""; };
                        EXPECT_EQ(id.Rows.back().Value, std::string(digits(59, "25")) + "." + digits(58, "12") + "." +
                                                            digits(56, "20") + digits(57, "03"));
                    }});
    const TBuffer at10 = IdentificationAt10();
    rows.push_back({"IdentificationRows at 0x10", at10, [at10](const TBuffer& cut) {
                        const auto whole = Identification::IdentificationRows(at10, false);
                        const auto id = Identification::IdentificationRows(cut, false);
                        ExpectStartsOfWhole(id.Rows, whole.Rows, cut.size() == at10.size());
                        EXPECT_EQ(id.SoftwareId, id.Rows.at(7).Value);
                    }});
    for (const Identification::TVehicleRecord& record : Identification::VehicleRecords) {
        const TBuffer answer = Joined({{record.LocalId}, ECUText(std::string("0123456789").substr(0, record.Last))});
        rows.push_back({std::string("VehicleRecordRow ") + record.Name, answer, [&record, answer](const TBuffer& cut) {
                            ExpectStartsOfWhole({Identification::VehicleRecordRow(record, cut)},
                                                {Identification::VehicleRecordRow(record, answer)},
                                                cut.size() == answer.size());
                        }});
    }
    rows.push_back(AllOrNothing("OptionRows", {0x01, 0x5D, 0x0B, 0x12}, 3, Identification::OptionRows, std::nullopt));
    return rows;
}

// ---- ADC channels

std::vector<TSweepRow> ADCChannelSweeps()
{
    return {AllOrNothing("ChannelText", {0xA0}, 1, ADCChannel::ChannelText, std::string("-"))};
}

// ---- Engine parameters and the ADC block: the records whose bytes are missing show "-" with
// their last value kept, and a whole answer brings them all back.

std::vector<TSweepRow> ParameterSweeps()
{
    std::vector<TSweepRow> rows;
    for (const TVariant* v : AllVariants) {
        const TBuffer full(v->Needed, 0x5A);
        rows.push_back({v->Title, full, [v, full](const TBuffer& cut) {
                            const TBuffer earlier(v->Needed, 0x21);
                            SelectVariant(*v);
                            DecodeVariant(*v, full);
                            const EngineParam::TParamArray complete = VariantTable(*v);
                            SelectVariant(*v);
                            DecodeVariant(*v, earlier);
                            const EngineParam::TParamArray previous = VariantTable(*v);
                            DecodeVariant(*v, cut);
                            const EngineParam::TParamArray& table = VariantTable(*v);
                            for (std::size_t i = 0; i < table.size(); ++i) {
                                const auto& positions = v->Rows->at(i).Positions;
                                bool missing =
                                    static_cast<std::size_t>(*std::max_element(positions.begin(), positions.end())) >=
                                    cut.size();
                                SCOPED_TRACE("record " + std::to_string(i));
                                EXPECT_EQ(table[i].NoValue, missing);
                                EXPECT_EQ(table[i].Value, missing ? previous[i].Value : complete[i].Value);
                                if (missing) {
                                    EXPECT_EQ(EngineParam::FormatParamValue(table[i]), "-");
                                }
                            }
                            DecodeVariant(*v, full);
                            for (std::size_t i = 0; i < table.size(); ++i)
                                EXPECT_FALSE(table[i].NoValue) << i;
                        }});
    }
    return rows;
}

// ---- Guards, output state, idle and CO readings: each whole answer exactly as long as the
// decoder reads, the outcome as text.

std::string Shown(bool Value) { return Value ? "true" : "false"; }
std::string Shown(std::optional<bool> Value) { return Value ? Shown(*Value) : "none"; }
std::string Shown(std::optional<int> Value) { return Value ? std::to_string(*Value) : "none"; }
std::string Shown(const std::optional<ControlReadings::TIdleSpeedReadings>& Value)
{
    if (!Value)
        return "none";
    return std::to_string(Value->DesiredSpeed) + " " + std::to_string(Value->ActualSpeed) + " " +
           std::to_string(Value->RegulatorPosition) + " " + Shown(Value->DesiredPosition);
}
std::string Shown(const std::optional<ControlReadings::TIdleRegPositions>& Value)
{
    return Value ? std::to_string(Value->Desired) + " " + std::to_string(Value->Current) : "none";
}

// An answer of Length bytes of Fill, all of which the decoder needs.
template <class TDecode>
TSweepRow Filled(const char* decoder, std::size_t length, std::uint8_t fill, TDecode decode, const char* noReading)
{
    return AllOrNothing(decoder, TBuffer(length, fill), length, decode, std::string(noReading));
}

std::vector<TSweepRow> ControlReadingSweeps()
{
    using namespace ControlReadings;
    std::vector<TSweepRow> rows;
    rows.push_back(Filled("EngineRunning at 0x11", 21, 0x01,
                          [](const TBuffer& A) { return Shown(EngineRunning(A, true)); }, "false"));
    rows.push_back(Filled("EngineRunning at 0x10", 4, 0x00,
                          [](const TBuffer& A) { return Shown(EngineRunning(A, false)); }, "false"));
    rows.push_back(Filled("ECULocked at 0x11", 34, 0x01,
                          [](const TBuffer& A) { return Shown(ECULocked(A, true)); }, "false"));
    rows.push_back(Filled("ECULocked at 0x10", 2, 0x20,
                          [](const TBuffer& A) { return Shown(ECULocked(A, false)); }, "false"));
    rows.push_back(Filled("OutputOn", 3, 0x01, [](const TBuffer& A) { return Shown(OutputOn(A)); }, "none"));
    rows.push_back(Filled("IdleSpeedReadings at 0x11", 24, 0x05,
                          [](const TBuffer& A) { return Shown(IdleSpeedReadings(A, true)); }, "none"));
    rows.push_back(Filled("IdleSpeedReadings at 0x10", 21, 0x05,
                          [](const TBuffer& A) { return Shown(IdleSpeedReadings(A, false)); }, "none"));
    rows.push_back(Filled("IdleRegPositions", 4, 0x25,
                          [](const TBuffer& A) { return Shown(IdleRegPositions(A)); }, "none"));
    rows.push_back(Filled("COCorrection", 11, 0x80,
                          [](const TBuffer& A) { return Shown(COCorrection(A)); }, "none"));
    return rows;
}

class ShortAnswersTest : public ModelTest {};

TEST_F(ShortAnswersTest, EveryDecoderOverEveryCutOfItsAnswer)
{
    std::vector<TSweepRow> rows;
    for (auto part : {TroubleCodeSweeps, CurrentFaultSweeps, IdentificationSweeps, ADCChannelSweeps, ParameterSweeps,
                      ControlReadingSweeps})
        for (TSweepRow& row : part())
            rows.push_back(std::move(row));
    for (const TSweepRow& row : rows) {
        for (std::size_t length = 0; length <= row.Whole.size(); ++length) {
            SCOPED_TRACE(row.Decoder + ", length " + std::to_string(length));
            TBuffer cut(row.Whole.begin(), row.Whole.begin() + static_cast<std::ptrdiff_t>(length));
            cut.shrink_to_fit();
            row.Check(cut);
        }
    }
}

}  // namespace
