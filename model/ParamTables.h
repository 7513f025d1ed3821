#pragma once
// The rows of every parameter table with the formulas that decode them (private to the model).
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/Comm.h"

namespace ParamTables {

// Read access to one answer that never reaches past its end: a byte beyond it reads as 0 and
// marks the value being computed as missing.
class TAnswer {
public:
    TAnswer(const Comm::TBuffer& answer, bool highByteFirst) : answer_(answer), highFirst_(highByteFirst) {}

    // R[i], sR[i] and W[i] as doubles, so that every formula runs in floating point.
    double R(std::size_t i) { return Byte(i); }
    double S(std::size_t i) { return static_cast<std::int8_t>(Byte(i)); }
    double W(std::size_t i)
    {
        unsigned first = Byte(i), second = Byte(i + 1);
        return highFirst_ ? first * 256.0 + second : second * 256.0 + first;
    }
    std::uint8_t Byte(std::size_t i)
    {
        if (i < answer_.size())
            return answer_[i];
        Missing = true;
        return 0;
    }

    bool Missing = false;

private:
    const Comm::TBuffer& answer_;
    bool highFirst_;
};

using TFormula = double (*)(TAnswer&);

struct TRow {
    std::uint8_t Offset;
    const char* Name;
    const char* Units;
    const char* Format;
    std::uint8_t Mask;  // a flag when not 0
    bool HexView;
    bool NoValueOnFFFF;  // unavailable when the word at Offset is 0xFFFF
    TFormula Value;      // nullptr for flags
};

// Address 0x10: the ADC block (21 03) and the live data (21 01) by norm.
extern const std::span<const TRow> ADC10;
extern const std::span<const TRow> Russia83At10;
extern const std::span<const TRow> Euro2At10;
// Address 0x11: table A (Euro-2) and table B (every other norm).
extern const std::span<const TRow> Euro2At11;
extern const std::span<const TRow> OtherAt11;

// ADC record 4 is the oxygen sensor under Euro-2 and the CO potentiometer otherwise.
constexpr std::size_t ADCNormDependentRecord = 4;
extern const char* const ADCOxygenSensorName;

}  // namespace ParamTables
