#pragma once
// K-line frames (ISO 14230-2 with address bytes), built and taken apart independently of the
// link's own code, so tests check it rather than repeat it. Shared by the simulated line and
// every far-side peer (the scripted ECU, the virtual ECU).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Sim {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t TesterAddress = 0xF1;

// Sum of the bytes modulo 256.
std::uint8_t Checksum(const Bytes& bytes);

// A whole frame with its checksum: the short form for up to 63 data bytes (format 0x80 + n),
// the long form (format 0x80, length byte) from 64 on. Data longer than 255 bytes is cut.
Bytes Frame(std::uint8_t target, std::uint8_t source, const Bytes& data);
// The long form whatever the length (an ECU may answer so even with a short one).
Bytes LongFrame(std::uint8_t target, std::uint8_t source, const Bytes& data);
// An ECU's answer: Frame(TesterAddress, ecu, data).
Bytes Answer(std::uint8_t ecu, const Bytes& data);

struct TFrame {
    std::uint8_t Target = 0;
    std::uint8_t Source = 0;
    Bytes Data;               // service identifier first
    bool LongForm = false;
    bool ChecksumOk = false;
    Bytes Raw;                // the frame's bytes as they came
};

// Collects a byte stream into frames. A byte that cannot begin a frame (bits 7-6 not 10) is
// dropped; Reset forgets a partial frame (the line does so after a pause of more than 20 ms,
// a wake-up pulse or a change of the port settings).
class FrameParser {
public:
    // The frame this byte completes, if any.
    std::optional<TFrame> Push(std::uint8_t byte);
    void Reset() { partial_.clear(); }
    bool Idle() const { return partial_.empty(); }

private:
    Bytes partial_;
};

// bytes taken as exactly one frame; nullopt when they are not.
std::optional<TFrame> ParseFrame(const Bytes& bytes);

}  // namespace Sim
