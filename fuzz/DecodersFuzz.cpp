// Every reading of an ECU answer in the model, over any answer: nothing may read past its end.
// Vectors are checked by _GLIBCXX_ASSERTIONS as well, so a read inside the capacity counts too.
//
// Input: the decoder (index into Decoders, modulo its size), the protocol variant, one byte
// for a decoder that takes an argument besides the answer (a status byte, a flag), then the
// answer as Exchange leaves it (without the response identifier).
// Variant: bit 0 ECU address 0x11 (else 0x10); bits 1-2 the emission norm; bit 3 the address
// changes after the tables were built (the decoders must then mark every record unavailable).
//
// A new decoder is one more entry in Decoders, at its end: the seeds name decoders by index.
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/Comm.h"
#include "model/ADCChannel.h"
#include "model/ControlReadings.h"
#include "model/CurrentFaults.h"
#include "model/EngineParam.h"
#include "model/Identification.h"
#include "model/TroubleCodes.h"

namespace {

using Comm::TBuffer;

// Every display text of a table, as the grid asks for them.
void ShowAll(const EngineParam::TParamArray& table)
{
    for (const EngineParam::TParam& record : table)
        (void)EngineParam::FormatParamValue(record);
}

bool At11() { return Comm::IsAddress11(); }

struct TDecoder {
    const char* Name;
    void (*Run)(const TBuffer& answer, std::uint8_t argument);
};

const TDecoder Decoders[] = {
    {"DecodeParameters",
     [](const TBuffer& a, std::uint8_t) {
         EngineParam::DecodeParameters(a);
         ShowAll(EngineParam::Params);
     }},
    {"DecodeADCParams",
     [](const TBuffer& a, std::uint8_t) {
         EngineParam::DecodeADCParams(a);
         ShowAll(EngineParam::ADCParams);
     }},
    {"FillECUOptions",
     [](const TBuffer& a, std::uint8_t) {
         if (a.size() >= 3)
             EngineParam::FillECUOptions(a[1], a[2]);
     }},
    {"ParseSoftwareId",
     [](const TBuffer& a, std::uint8_t) {
         EngineParam::TSoftwareId id;
         EngineParam::ParseSoftwareId(std::string(a.begin(), a.end()), id);
         (void)Identification::ECUTypeOfFamily(id.Family);
         (void)Identification::NormOfConfig(id.Config);
     }},
    {"ResponseText",
     [](const TBuffer& a, std::uint8_t first) {
         (void)Comm::ResponseText(a, first, static_cast<std::uint16_t>(first + 19));
         (void)Comm::ResponseText(a, first, static_cast<std::uint16_t>(first - 1));
     }},
    {"EngineRunning", [](const TBuffer& a, std::uint8_t) { (void)ControlReadings::EngineRunning(a, At11()); }},
    {"ECULocked", [](const TBuffer& a, std::uint8_t) { (void)ControlReadings::ECULocked(a, At11()); }},
    {"OutputOn", [](const TBuffer& a, std::uint8_t) { (void)ControlReadings::OutputOn(a); }},
    {"IdleSpeedReadings", [](const TBuffer& a, std::uint8_t) { (void)ControlReadings::IdleSpeedReadings(a, At11()); }},
    {"IdleRegPositions", [](const TBuffer& a, std::uint8_t) { (void)ControlReadings::IdleRegPositions(a); }},
    {"COCorrection", [](const TBuffer& a, std::uint8_t) { (void)ControlReadings::COCorrection(a); }},
    {"CodeList", [](const TBuffer& a, std::uint8_t) { (void)TroubleCodes::CodeList(a); }},
    {"DetailLines", [](const TBuffer& a, std::uint8_t status) { (void)TroubleCodes::DetailLines(status, a); }},
    {"FaultTexts",
     [](const TBuffer& a, std::uint8_t january5) { (void)CurrentFaults::FaultTexts(a, EngineParam::CONorm, january5 & 1); }},
    {"IdentificationRows", [](const TBuffer& a, std::uint8_t) { (void)Identification::IdentificationRows(a, At11()); }},
    {"VehicleRecordRow",
     [](const TBuffer& a, std::uint8_t record) {
         const auto& records = Identification::VehicleRecords;
         (void)Identification::VehicleRecordRow(records[record % records.size()], a);
     }},
    {"OptionRows", [](const TBuffer& a, std::uint8_t) { (void)Identification::OptionRows(a); }},
    {"ChannelText", [](const TBuffer& a, std::uint8_t) { (void)ADCChannel::ChannelText(a); }},
};

constexpr std::size_t DecoderCount = sizeof Decoders / sizeof Decoders[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const TDecoder& decoder = Decoders[data[0] % DecoderCount];
    const std::uint8_t variant = data[1];
    const std::uint8_t argument = data[2];
    // An answer of exactly its own size, so a read one past the end leaves the allocation.
    const TBuffer answer(data + 3, data + size);

    Comm::Initialize();
    EngineParam::Initialize();
    Comm::ECUAddress = (variant & 0x01) ? 0x11 : 0x10;
    EngineParam::CONorm = (variant >> 1) & 0x03;
    EngineParam::BuildParameterTables();
    if (variant & 0x08)
        Comm::ECUAddress ^= 0x01;
    decoder.Run(answer, argument);
    return 0;
}
