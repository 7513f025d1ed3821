#pragma once
// One ADC channel of an ECU at address 0x11: the answer to its one-byte memory read
// (23 40 00 c 01) as a voltage.
#include <optional>
#include <string>

#include "link/Comm.h"

namespace ADCChannel {

// Volts per step of a channel's raw byte: 0.01953, not 5/256 (raw 16 reads 0.312, not 0.313).
constexpr double VoltsPerStep = 0.01953;

// The first data byte times VoltsPerStep; nothing for an answer without it.
std::optional<double> ChannelVolts(const Comm::TBuffer& Answer);

// The voltage with the pattern "0.000" in the locale's format; "-" for an answer without it.
std::string ChannelText(const Comm::TBuffer& Answer);

}  // namespace ADCChannel
