#pragma once
// The readings of the answers that the commands acting on the ECU's outputs decide by: the
// engine and lock guards, an output's state, the idle speeds and regulator positions, the CO
// correction. Each reads an answer's data (service identifier removed) and never past its end;
// an answer too short for its bytes gives what a failed request gives.
#include <cstdint>
#include <optional>

#include "link/Comm.h"

namespace ControlReadings {

// Answer to 21 01. At address 0x11 the engine runs when R[20] is not 0, at address 0x10 when
// bit 0 of R[3] (engine off) is clear. A short answer counts as an engine at rest.
bool EngineRunning(const Comm::TBuffer& Answer, bool At11);

// Answer to 21 01 at address 0x11 (bit 0 of R[33]), to 21 A0 at address 0x10 (bit 5 of R[1]).
// A short answer counts as an unlocked ECU.
bool ECULocked(const Comm::TBuffer& Answer, bool At11);

// Answer to 30 id with any control parameter: the output is on when R[2] is 1. None for a
// short answer.
std::optional<bool> OutputOn(const Comm::TBuffer& Answer);

// From the answer to 21 01, in rpm and regulator steps.
struct TIdleSpeedReadings {
    int DesiredSpeed = 0;
    int ActualSpeed = 0;
    int RegulatorPosition = 0;
    std::optional<int> DesiredPosition;  // address 0x10 only
};

// At address 0x11 R[23] and R[20] times 10, R[19]; at address 0x10 R[20] and R[13] times 10,
// R[15], R[14]. None unless the answer holds every one of them.
std::optional<TIdleSpeedReadings> IdleSpeedReadings(const Comm::TBuffer& Answer, bool At11);

// From the answer to 30 31 01: R[2] and R[3].
struct TIdleRegPositions {
    std::uint8_t Desired = 0;
    std::uint8_t Current = 0;
};

// None unless the answer holds both.
std::optional<TIdleRegPositions> IdleRegPositions(const Comm::TBuffer& Answer);

// The CO correction from the answer to 21 01: R[10] as a signed byte. None for a short answer.
std::optional<int> COCorrection(const Comm::TBuffer& Answer);

}  // namespace ControlReadings
