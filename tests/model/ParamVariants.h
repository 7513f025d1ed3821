#pragma once
// The protocol variants of the parameter decoders, for the tests that run each of them: its
// tables built, an answer decoded with its decoder, the table that decoder writes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ExpectedTables.h"
#include "link/Comm.h"
#include "model/EngineParam.h"

struct TVariant {
    const char* Title;
    std::uint8_t Address;
    std::uint8_t Norm;
    bool ADC;  // the 21 03 block into ADCParams
    std::size_t Needed;
    const std::vector<TExpectedRow>* Rows;
};

inline const TVariant ADC10{"ADC at 0x10", 0x10, EngineParam::cnRussia83, true, 11, &ExpectedADC10};
inline const TVariant Russia83{"Russia-83 at 0x10", 0x10, EngineParam::cnRussia83, false, 33, &ExpectedRussia83At10};
inline const TVariant Euro2At10{"Euro-2 at 0x10", 0x10, EngineParam::cnEuro2, false, 35, &ExpectedEuro2At10};
inline const TVariant TableA{"table A at 0x11", 0x11, EngineParam::cnEuro2, false, 34, &ExpectedEuro2At11};
inline const TVariant TableB{"table B at 0x11", 0x11, EngineParam::cnNone, false, 88, &ExpectedOtherAt11};
inline const TVariant* const AllVariants[] = {&ADC10, &Russia83, &Euro2At10, &TableA, &TableB};

// Sets the variant's ECU address and norm, then builds the tables.
inline void SelectVariant(const TVariant& v)
{
    Comm::ECUAddress = v.Address;
    EngineParam::CONorm = v.Norm;
    EngineParam::BuildParameterTables();
}

inline EngineParam::TParamArray& VariantTable(const TVariant& v)
{
    return v.ADC ? EngineParam::ADCParams : EngineParam::Params;
}

inline void DecodeVariant(const TVariant& v, const Comm::TBuffer& answer)
{
    if (v.ADC)
        EngineParam::DecodeADCParams(answer);
    else
        EngineParam::DecodeParameters(answer);
}
