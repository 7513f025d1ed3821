#include "link/Comm.h"

namespace Comm {

std::uint8_t ECUAddress = 0;
bool WakeUpPending = true;
std::uint32_t WakeUpEchoLength = 1;
bool NormalAdapter = false;

bool IsAddress11() { return ECUAddress == 0x11; }

void Initialize()
{
    ECUAddress = 0;
    WakeUpPending = true;
    WakeUpEchoLength = 1;
    NormalAdapter = false;
}

}  // namespace Comm
