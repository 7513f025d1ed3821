#pragma once
// The current faults of an ECU at address 0x10: the fault bits in R[5] to R[8] of its live-data
// record (21 01), as the texts of the faults that the emission norm and the ECU type know.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/Comm.h"

namespace CurrentFaults {

// The texts of the faults set in Answer, in the order of the list. Norm is CONorm: "Россия-83"
// has a column of its own, every other value shares one; January5 admits the one fault that
// only "Январь 5.х" reports under those norms. Nothing when the answer ends before R[8]: a list
// made from it would report the missing faults as absent.
std::optional<std::vector<std::string>> FaultTexts(const Comm::TBuffer& Answer, std::uint8_t Norm, bool January5);

}  // namespace CurrentFaults
