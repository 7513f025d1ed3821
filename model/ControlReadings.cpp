/*
 * Picks single bytes and bits out of an answer's data, at offsets that depend on the ECU address
 * where the layouts differ. A bounds check comes before each access, so a short answer gives false
 * from the two bool functions and nullopt from the others. No state is kept between calls.
 */
#include "model/ControlReadings.h"

namespace ControlReadings {

namespace {

// R[Index], when the answer reaches that far.
std::optional<std::uint8_t> At(const Comm::TBuffer& Answer, std::size_t Index)
{
    if (Index >= Answer.size())
        return std::nullopt;
    return Answer[Index];
}

}  // namespace

bool EngineRunning(const Comm::TBuffer& Answer, bool At11)
{
    if (At11) {
        const std::optional<std::uint8_t> idleSpeed = At(Answer, 20);
        return idleSpeed && *idleSpeed != 0;
    }
    const std::optional<std::uint8_t> flags = At(Answer, 3);
    return flags && (*flags & 0x01) == 0;
}

bool ECULocked(const Comm::TBuffer& Answer, bool At11)
{
    const std::optional<std::uint8_t> flags = At(Answer, At11 ? 33 : 1);
    return flags && (*flags & (At11 ? 0x01 : 0x20)) != 0;
}

std::optional<bool> OutputOn(const Comm::TBuffer& Answer)
{
    const std::optional<std::uint8_t> state = At(Answer, 2);
    if (!state)
        return std::nullopt;
    // Any value but 1 reads as off, which stays distinct from the nullopt of a short answer.
    return *state == 1;
}

std::optional<TIdleSpeedReadings> IdleSpeedReadings(const Comm::TBuffer& Answer, bool At11)
{
    // The last byte read: R[23] at address 0x11, R[20] at address 0x10.
    if (Answer.size() <= (At11 ? 23u : 20u))
        return std::nullopt;
    TIdleSpeedReadings readings;
    if (At11) {
        // The product is an int, so a raw 85 gives 850 and 255 gives 2550 without wrapping.
        readings.DesiredSpeed = Answer[23] * 10;
        readings.ActualSpeed = Answer[20] * 10;
        readings.RegulatorPosition = Answer[19];
    } else {
        readings.DesiredSpeed = Answer[20] * 10;
        readings.ActualSpeed = Answer[13] * 10;
        readings.RegulatorPosition = Answer[15];
        readings.DesiredPosition = Answer[14];
    }
    return readings;
}

std::optional<TIdleRegPositions> IdleRegPositions(const Comm::TBuffer& Answer)
{
    if (Answer.size() < 4)
        return std::nullopt;
    return TIdleRegPositions{Answer[2], Answer[3]};
}

std::optional<int> COCorrection(const Comm::TBuffer& Answer)
{
    const std::optional<std::uint8_t> raw = At(Answer, 10);
    if (!raw)
        return std::nullopt;
    // The signed cast makes 0xFE read as -2 instead of 254.
    return static_cast<std::int8_t>(*raw);
}

}  // namespace ControlReadings
